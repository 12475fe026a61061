/*
 * Matches names against wildcard patterns and collects the files and folders below a starting
 * folder. The walk keeps two paths side by side: the real one for the file system and a relative
 * one with "\" for exclusion and results. Exclusion is decided before an entry is entered or
 * recorded, which prunes whole subtrees. The results are sorted at the end because directory
 * iteration has no fixed order.
 */
#include "cwbuild/Wildcard.h"

#include <algorithm>

#include "base/AsciiCase.h"
#include "base/Exceptions.h"

namespace cw {

namespace fs = std::filesystem;

bool HasWildcard(std::string_view Text) { return Text.find_first_of("*?") != std::string_view::npos; }

// Greedy matching that goes back to the last "*" on a mismatch: linear in practice, never
// exponential.
bool WildcardMatch(std::string_view Pattern, std::string_view Name) {
  // star is the place of the last "*" met in Pattern, resume the first character of Name not yet
  // given to it.
  size_t p = 0, n = 0, star = std::string_view::npos, resume = 0;
  while (n < Name.size()) {
    if (p < Pattern.size() && Pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (p < Pattern.size() && (Pattern[p] == '?' || LowCaseAscii(Pattern[p]) == LowCaseAscii(Name[n]))) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      // The last "*" takes one more character and the rest of the pattern is tried again. With
      // "*.db" and "a.b.db", the "." at 1 matches but "b" is not "d", so the search resumes at 2,
      // fails there, and succeeds from the "." at 3.
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < Pattern.size() && Pattern[p] == '*') ++p;
  // Once the name is used up, only stars may be left over: "a*" matches "a", "a?" does not.
  return p == Pattern.size();
}

fs::path PathOfUtf8(const std::string& Text) {
  // A path built from char8_t text is read as UTF-8, whatever the narrow encoding of the system.
  std::u8string text(reinterpret_cast<const char8_t*>(Text.data()), Text.size());
  if (fs::path::preferred_separator == '/') std::replace(text.begin(), text.end(), u8'\\', u8'/');
  return fs::path(text);
}

std::string Utf8OfPath(const fs::path& Path) {
  const std::u8string s = Path.u8string();
  return std::string(reinterpret_cast<const char*>(s.data()), s.size());
}

bool RelativePathLess(const std::string& A, const std::string& B) {
  // The separator sorts before every other character, so a folder's files stay together.
  auto key = [](char C) { return C == '\\' ? 0 : static_cast<unsigned char>(LowCaseAscii(C)); };
  const bool less = std::lexicographical_compare(A.begin(), A.end(), B.begin(), B.end(),
                                                 [&](char X, char Y) { return key(X) < key(Y); });
  const bool greater = std::lexicographical_compare(B.begin(), B.end(), A.begin(), A.end(),
                                                    [&](char X, char Y) { return key(X) < key(Y); });
  // Names that differ only in letter case are ordered by their bytes, "A.txt" before "a.txt".
  // Without this they would compare as equal and their order could depend on the directory
  // listing.
  return less || (!greater && A < B);
}

namespace {

std::string WithBackslashes(std::string Text) {
  std::replace(Text.begin(), Text.end(), '/', '\\');
  return Text;
}

class TSearch {
public:
  TSearch(const TFileSearch& Search, TFoundFiles& Found) : Search(Search), Found(Found) {
    for (const auto& e : Search.Excludes) {
      std::string pattern = WithBackslashes(e);
      if (pattern.size() > 1 && pattern[0] == '\\') pattern.erase(0, 1);  // relative paths start at the folder anyway
      Excludes.push_back(pattern);
    }
  }

  void Walk(const fs::path& Dir, const std::string& Relative) {
    std::error_code ec;
    fs::directory_iterator it(Dir, ec), end;
    // A failed open or step sets ec and ends the loop; the check after it then raises, so a partly
    // read folder is not taken for a complete one.
    for (; !ec && it != end; it.increment(ec)) {
      const std::string name = Utf8OfPath(it->path().filename());
      const std::string relative = Relative.empty() ? name : Relative + "\\" + name;
      // Other systems allow these characters, and a "\" in a name would pass for a folder
      // separator. The check precedes the exclusion, so an excluded name raises too.
      if (name.find_first_of("\\:*?\"<>|") != std::string::npos)
        throw Exception("\"" + relative + "\" cannot be a file name on Windows");
      if (Excluded(relative, name)) continue;
      std::error_code typeError;
      if (it->is_directory(typeError)) {
        // is_directory follows links, so a link to a folder gets this far and has to be turned
        // away here.
        if (!Search.Recurse || it->is_symlink(typeError)) continue;
        // Recorded whether or not a file in it matches the pattern.
        Found.Folders.push_back(relative);
        Walk(it->path(), relative);
      } else if (it->is_regular_file(typeError) && WildcardMatch(Search.Pattern, name)) {
        Found.Files.push_back(relative);
      }
    }
    if (ec) throw Exception("cannot read the folder \"" + Utf8OfPath(Dir) + "\": " + ec.message());
  }

private:
  bool Excluded(const std::string& Relative, const std::string& Name) const {
    return std::any_of(Excludes.begin(), Excludes.end(), [&](const std::string& e) {
      if (e.find('\\') == std::string::npos) return WildcardMatch(e, Name);
      // "tests\*" leaves out the folder tests itself too, not only what it holds.
      const bool allBelow = e.size() > 2 && e.compare(e.size() - 2, 2, "\\*") == 0;
      return WildcardMatch(e, Relative) || (allBelow && WildcardMatch(e.substr(0, e.size() - 2), Relative));
    });
  }

  // References to FindFiles' argument and result, so a TSearch must not outlive that call.
  const TFileSearch& Search;
  TFoundFiles& Found;
  std::vector<std::string> Excludes;
};

}  // namespace

TFoundFiles FindFiles(const TFileSearch& Search) {
  TFoundFiles found;
  TSearch(Search, found).Walk(Search.Folder, "");
  std::sort(found.Files.begin(), found.Files.end(), RelativePathLess);
  std::sort(found.Folders.begin(), found.Folders.end(), RelativePathLess);
  return found;
}

}  // namespace cw
