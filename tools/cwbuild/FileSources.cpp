/*
 * Works in two steps: Read checks one file entry and remembers where its contents come from, and
 * Expand later turns the remembered sources into final entries and storage locations. Read must
 * run once per entry in list order, because Expand pairs Sources[i] with Lists.Files[i] by
 * position alone. A wildcard's folder is searched during Read, so Expand works from the names
 * found then. Expand sends each build-machine file through TLocationIndex, which appends to
 * Locations and returns the position that becomes DataIndex. Target names are compared last, when
 * the wildcards' files are known too.
 */
#include "cwbuild/FileSources.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>

#include "base/AsciiCase.h"
#include "base/Exceptions.h"
#include "cwbuild/FileTime.h"
#include "setupdata/Crc32.h"

namespace cw {

namespace {

namespace fs = std::filesystem;

// Rejected on external entries and on entries with a single source file, so that a misplaced one
// is reported rather than silently ignored.
const char* const WildcardFields[] = {"DestDir", "Recurse", "CreateAllSubdirs", "Excludes", "SkipIfNoMatch"};

// No value means that the file's own time stamp applies. A number is taken as the FILETIME itself,
// not as seconds, while text is a wall-clock time.
std::optional<uint64_t> ReadFileTimeOverride(const std::optional<TJsonField>& Field) {
  if (!Field) return std::nullopt;
  if (!Field->Value().is_string()) return static_cast<uint64_t>(Field->Integer(0, INT64_MAX));
  uint64_t time = 0;
  if (!ParseFileTimeText(Field->Utf8(), time))
    Field->Fail("\"" + Field->Utf8() + "\" is not a time (expected \"YYYY-MM-DD HH:MM:SS\")");
  return time;
}

// A missing field counts as false.
bool FlagOf(const TJsonField& Item, const char* Key) {
  auto field = Item.Find(Key);
  return field && field->Boolean();
}

// UTF-8 text of the build machine in the description's code page.
std::string InCodePage(const TJsonField& Place, const std::string& Text) {
  const TCodePage* codePage = Place.Document().CodePage;
  // Without a code page the text stays UTF-8.
  if (!codePage) return Text;
  std::string converted, problem;
  if (!codePage->FromUTF8(Text, converted, problem)) Place.Fail("\"" + Text + "\": " + problem);
  return converted;
}

// A name in a field whose constants setup expands: a literal brace is written "{{".
std::string WithLiteralBraces(const std::string& Name) {
  // Only the opening brace is doubled: "a{1}.txt" becomes "a{{1}.txt".
  std::string out;
  for (char c : Name) out += c == '{' ? std::string("{{") : std::string(1, c);
  return out;
}

// Dir keeps its braces because its constants must still expand; only the found name is escaped.
// "{app}" and "x\{1}.txt" give "{app}\x\{{1}.txt", and a Dir that already ends in a backslash gets
// no second one.
std::string JoinTarget(const std::string& Dir, const std::string& Relative) {
  return Dir + (!Dir.empty() && Dir.back() == '\\' ? "" : "\\") + WithLiteralBraces(Relative);
}

// The folders that no file found goes into, directly or further down.
std::vector<std::string> EmptyFolders(const TFoundFiles& Found) {
  // Every parent of a file counts as filled: "a\b\c.txt" enters both "a" and "a\b".
  std::set<std::string> filled;
  for (const auto& file : Found.Files)
    for (size_t end = file.find('\\'); end != std::string::npos; end = file.find('\\', end + 1))
      filled.insert(file.substr(0, end));
  std::vector<std::string> empty;
  for (const auto& folder : Found.Folders)
    if (!filled.count(folder)) empty.push_back(folder);
  return empty;
}

// Calls Visit with each piece of a file's contents.
template <typename F>
void ReadPieces(const fs::path& File, F&& Visit) {
  // A file that cannot be opened leaves the stream failed from the start, so the loop is skipped
  // and the check after it throws. An empty file passes that check without a call of Visit.
  std::ifstream in(File, std::ios::binary);
  char buffer[65536];
  while (in) {
    in.read(buffer, sizeof buffer);
    // The last, short read sets the fail state but still delivers bytes, so the count decides and
    // not the stream's state.
    if (in.gcount() > 0) Visit(buffer, static_cast<size_t>(in.gcount()));
  }
  if (in.bad() || !in.eof()) throw Exception("cannot read \"" + Utf8OfPath(File) + "\"");
}

uint32_t ContentCrc(const fs::path& File) {
  uint32_t crc = 0;
  ReadPieces(File, [&](const char* Data, size_t Size) { crc = CRC32Continue(crc, Data, Size); });
  return crc;
}

// Holds both files in memory at once; IndexOfContents calls it only when size, time stamp and CRC
// already agree.
bool SameContents(const fs::path& A, const fs::path& B) {
  std::string a, b;
  ReadPieces(A, [&](const char* Data, size_t Size) { a.append(Data, Size); });
  ReadPieces(B, [&](const char* Data, size_t Size) { b.append(Data, Size); });
  return a == b;
}

// The locations of the sources: one per source file (and time stamp), and one per content
// (and time stamp), so that identical files are stored once. Contents are read only when
// another file has the same size and time stamp.
class TLocationIndex {
public:
  explicit TLocationIndex(std::vector<TLocationSource>& Locations) : Locations(Locations) {}

  // Different spellings of one path meet in the canonical form, or in the path as given if that
  // cannot be formed. The override is part of the key, since one file with two time stamps needs
  // two locations.
  int32_t IndexOf(const fs::path& Path, std::optional<uint64_t> FileTime) {
    std::error_code ec;
    const fs::path canonical = fs::weakly_canonical(Path, ec);
    const auto pathKey = std::make_pair(Utf8OfPath(ec ? Path : canonical), FileTime);
    auto known = ByPath.find(pathKey);
    if (known != ByPath.end()) return known->second;
    const int32_t index = IndexOfContents(Path, FileTime);
    ByPath.emplace(pathKey, index);
    return index;
  }

private:
  using TSizeAndTime = std::pair<uint64_t, uint64_t>;

  // Finds a location with the same bytes and effective time stamp, or adds one. Reading is put
  // off: the first file of a size and time is only noted in Unhashed, the second causes both to be
  // hashed, and from the third on just the new file's CRC is needed before any byte comparison.
  int32_t IndexOfContents(const fs::path& Path, std::optional<uint64_t> FileTime) {
    std::error_code ec;
    const uint64_t size = fs::file_size(Path, ec);
    if (ec) throw Exception("cannot read \"" + Utf8OfPath(Path) + "\": " + ec.message());
    // The effective time is compared, so a file whose override equals another file's own time can
    // share its location.
    const TSizeAndTime key{size, FileTime ? *FileTime : SourceFileTime(Path)};
    // The 0 is a placeholder, replaced at once by the real index when the key is new.
    auto [first, isFirst] = Unhashed.emplace(key, 0);
    if (isFirst) return first->second = Add(Path, FileTime);
    if (first->second >= 0) {  // a second file of this size and time: the first is compared now
      const int32_t earlier = first->second;
      ByContent[{key.first, key.second, ContentCrc(Locations[size_t(earlier)].Path)}].push_back(earlier);
      // Marks the key as moved to ByContent, so that the first file is not hashed and entered
      // again.
      first->second = -1;
    }
    // A CRC match only narrows the choice. Files with equal CRCs but different bytes stay side by
    // side in this list.
    auto& same = ByContent[{key.first, key.second, ContentCrc(Path)}];
    for (int32_t candidate : same)
      if (SameContents(Path, Locations[size_t(candidate)].Path)) return candidate;
    same.push_back(Add(Path, FileTime));
    return same.back();
  }

  // The index is the position in Locations, so entries must not be removed or reordered while
  // indexes are in use.
  int32_t Add(const fs::path& Path, std::optional<uint64_t> FileTime) {
    Locations.push_back({Path, FileTime});
    return static_cast<int32_t>(Locations.size() - 1);
  }

  std::vector<TLocationSource>& Locations;
  std::map<std::pair<std::string, std::optional<uint64_t>>, int32_t> ByPath;
  std::map<TSizeAndTime, int32_t> Unhashed;  // the one location of that size and time; -1: hashed
  std::map<std::tuple<uint64_t, uint64_t, uint32_t>, std::vector<int32_t>> ByContent;
};

}  // namespace

// Each path that ends normally adds exactly one TSource, which keeps Sources in step with the
// entries. The code after a Fail call relies on that call not returning; a missing Source, for
// instance, is dereferenced soon after its check.
void TFileSources::Read(const TJsonField& Item, TFileItem& File) {
  TSource s;
  auto source = Item.Find("Source");
  auto fileTime = Item.Find("FileTime");
  // The path of an external entry stays empty, which is how Expand knows to leave its DataIndex at
  // -1.
  if (FlagOf(Item, "External")) {
    if (source) source->Fail("an external file has no Source; SourceName names it on the target machine");
    if (fileTime) fileTime->Fail("an external file keeps the time stamp it has on the target machine");
    for (const char* key : WildcardFields)
      if (auto f = Item.Find(key))
        f->Fail("belongs to a wildcard Source; an external file names its files in SourceName (wildcards allowed)");
    if (File.SourceName.empty()) Item.Fail("an external file needs a SourceName");
    File.DataIndex = -1;
  } else {
    if (!source) Item.Fail("missing required field \"Source\"");
    s.FileTime = ReadFileTimeOverride(fileTime);
    const std::string text = source->Utf8();
    const size_t slash = text.find_last_of("/\\");
    if (HasWildcard(text.substr(0, slash == std::string::npos ? 0 : slash)))
      source->Fail("\"" + text + "\": * and ? are allowed only in the last part of Source");
    if (HasWildcard(text.substr(slash == std::string::npos ? 0 : slash + 1))) {
      ReadWildcard(Item, *source, File, s);
      Sources.push_back(std::move(s));
      return;
    }
    for (const char* key : WildcardFields)
      if (auto f = Item.Find(key))
        f->Fail(std::string("only an entry whose Source has * or ? in its last part has ") + key +
                " (for example \"files/*\")");
    std::error_code ec;
    // With the error code argument a missing path simply yields false, and ExistingFile deals with
    // it below.
    if (fs::is_directory(Item.Document().Dir / PathOfUtf8(text), ec))
      source->Fail("\"" + text + "\" is a folder; to add the files in it write \"" + text +
                   "/*\" and give their folder in DestDir (with \"Recurse\": true for its subfolders too)");
    s.Path = source->ExistingFile();
    if (!Item.Find("SourceName")) File.SourceName = source->Text();
    File.DataIndex = 0;  // carries data; its location is chosen in Expand
  }
  // Only user files must name their target; other kinds may leave it out.
  if (File.FileKind == fkUserFile && !Item.Find("TargetName")) Item.Error("missing required field \"TargetName\"");
  Sources.push_back(std::move(s));
}

// Fills S and leaves adding it to Sources to Read. File becomes a template that Expand copies for
// each file found.
void TFileSources::ReadWildcard(const TJsonField& Item, const TJsonField& Source, TFileItem& File, TSource& S) const {
  const std::string text = Source.Utf8();
  const size_t slash = text.find_last_of("/\\");
  const std::string folderText = slash == std::string::npos ? "" : text.substr(0, slash + 1);
  if (auto target = Item.Find("TargetName"))
    target->Fail("a wildcard entry installs every file it finds: give their folder in DestDir instead");
  if (auto name = Item.Find("SourceName")) name->Fail("set for each file a wildcard finds; leave it out");
  if (File.FileKind != fkUserFile) Item.Find("FileKind")->Fail("a wildcard entry adds user files only");
  auto destDir = Item.Find("DestDir");
  if (!destDir) Item.Fail("missing required field \"DestDir\" (the folder the files go to, for example \"{app}\")");
  TWildcard w;
  w.DestDir = destDir->Text();
  if (w.DestDir.empty()) destDir->Fail("must not be empty (for example \"{app}\")");
  w.SourceFolderText = InCodePage(Source, folderText);
  TFileSearch search;
  search.Folder = Item.Document().Dir / PathOfUtf8(folderText);
  search.Pattern = text.substr(folderText.size());
  search.Recurse = FlagOf(Item, "Recurse");
  if (FlagOf(Item, "CreateAllSubdirs") && !search.Recurse)
    Item.Find("CreateAllSubdirs")->Fail("needs \"Recurse\": true (only a search of the subfolders finds them)");
  if (auto excludes = Item.Find("Excludes"))
    for (const auto& e : excludes->Items()) search.Excludes.push_back(e.Utf8());
  std::error_code ec;
  if (!fs::is_directory(search.Folder, ec)) Source.Fail("folder \"" + (folderText.empty() ? "." : folderText) + "\" not found");
  try {
    w.Found = FindFiles(search);
  } catch (const Exception& e) {
    Source.Fail(e.what());
  }
  // With SkipIfNoMatch the entry goes on with no files, and Expand then drops it from the list,
  // though its empty folders may still be added.
  if (w.Found.Files.empty()) {
    const std::string what = "\"" + text + "\" matches no file" + (search.Recurse ? "" : " (subfolders are searched only with \"Recurse\": true)");
    if (FlagOf(Item, "SkipIfNoMatch")) Source.Warning(what);
    else Source.Fail(what + "; add \"SkipIfNoMatch\": true when that is expected");
  }
  const bool slashes = slash != std::string::npos && text[slash] == '/';
  for (const auto& f : w.Found.Files) {
    w.TargetParts.push_back(InCodePage(Source, f));
    w.SourceParts.push_back(w.TargetParts.back());
    if (slashes) std::replace(w.SourceParts.back().begin(), w.SourceParts.back().end(), '\\', '/');
  }
  if (FlagOf(Item, "CreateAllSubdirs"))
    for (const auto& folder : EmptyFolders(w.Found)) w.EmptyFolders.push_back(InCodePage(Source, folder));
  File.TargetName = w.DestDir;  // what the checks of the entry see; each file's own comes in Expand
  // Only tells the entry apart from an external one (-1); Expand sets the real location.
  File.DataIndex = 0;
  S.Path = search.Folder;
  S.Wildcard = std::move(w);
}

void TFileSources::Expand(const TJsonField& Files, TItemLists& Lists, std::vector<TLocationSource>& Locations) const {
  // A skipped or repeated Read call would pair entries with the wrong sources, so a difference in
  // count stops the build.
  if (Sources.size() != Lists.Files.size()) throw Exception("cwbuild: the file sources are out of step with the entries");
  TLocationIndex index(Locations);
  std::vector<TFileItem> expanded;
  std::vector<size_t> origins;  // the description's entry of each expanded one
  expanded.reserve(Lists.Files.size());
  for (size_t i = 0; i < Sources.size(); ++i) {
    const TSource& s = Sources[i];
    TFileItem& entry = Lists.Files[i];
    if (!s.Wildcard) {
      // Entries of different kinds share one index, so a file named singly and also found by a
      // wildcard is stored once.
      if (!s.Path.empty()) entry.DataIndex = index.IndexOf(s.Path, s.FileTime);
      expanded.push_back(entry);
      origins.push_back(i);
      continue;
    }
    const TWildcard& w = *s.Wildcard;
    for (size_t k = 0; k < w.Found.Files.size(); ++k) {
      TFileItem file = entry;
      file.TargetName = JoinTarget(w.DestDir, w.TargetParts[k]);
      file.SourceName = w.SourceFolderText + w.SourceParts[k];
      // Opens the file by its name as found; TargetParts holds the code page form, which need not
      // be a valid path here.
      file.DataIndex = index.IndexOf(s.Path / PathOfUtf8(w.Found.Files[k]), s.FileTime);
      expanded.push_back(std::move(file));
      origins.push_back(i);
    }
    for (const auto& folder : w.EmptyFolders) {
      TDirItem dir;
      dir.Name = JoinTarget(w.DestDir, folder);
      // The folder takes over the entry's conditions, so that it is created only where the entry's
      // files would be.
      dir.Components = entry.Components;
      dir.Tasks = entry.Tasks;
      dir.Check = entry.Check;
      dir.MinVersion = entry.MinVersion;
      dir.OnlyBelowVersion = entry.OnlyBelowVersion;
      if (entry.Options.Contains(ffNeverUninstall)) dir.Options.Include(drNeverUninstall);
      Lists.Dirs.push_back(std::move(dir));
    }
  }
  // Windows compares file names without regard to case: two names that differ only in it are
  // one file, and the second would silently replace the first.
  std::unordered_map<std::string, size_t> byName;
  for (size_t i = 0; i < expanded.size(); ++i) {
    const std::string& name = expanded[i].TargetName;
    // Entries without a target name have nothing to compare.
    if (expanded[i].FileKind != fkUserFile || name.empty()) continue;
    auto [first, isNew] = byName.emplace(UpperCaseAscii(name), i);
    // Exactly equal names are accepted, so several entries may install to one target; only a
    // difference in case is an error.
    if (isNew || expanded[first->second].TargetName == name) continue;
    // Positions in expanded differ from those in the description: after a wildcard entry 0 with
    // three files, expanded[3] belongs to entry 1.
    const TJsonField item = Files.Item(origins[i]);
    const bool wildcard = Sources[origins[i]].Wildcard.has_value();
    // A wildcard entry has no TargetName field, so its error is attached to Source.
    item.Find(wildcard ? "Source" : "TargetName")
        ->Error("\"" + name + "\" and \"" + expanded[first->second].TargetName + "\" (" + Files.Item(origins[first->second]).Path() +
                ") are one file on Windows, whose names ignore letter case; rename one" +
                (wildcard ? " or leave it out with Excludes" : ""));
  }
  Lists.Files = std::move(expanded);
}

}  // namespace cw
