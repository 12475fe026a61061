#include "wizard/FolderPaths.h"

#include "common/Locale.h"
#include "common/PathNames.h"

namespace cw {

std::string DirectoryRoot(const std::string& Directory) { return AddBackslash(ExtractFileDrive(Directory)); }

std::vector<TDirChainItem> DirectoryChain(const std::string& Directory) {
  std::vector<TDirChainItem> items;
  const std::string root = DirectoryRoot(Directory);
  std::string rest = Directory;
  int level = 0;
  if (root.size() > 1 && root[1] == '\\') {
    // For "\\server\share" the root has gained a backslash and is one character longer than
    // Directory; substr would throw on a start past the end.
    rest = Directory.substr(std::min(root.size(), Directory.size()));
    items.push_back({root, rest.empty() ? dikCurrent : dikOpen});
    level = 1;
  }
  if (rest.empty()) return items;
  if (PathEndsWithBackslash(rest)) {
    items.push_back({rest, dikCurrent});
    return items;
  }
  for (size_t slash; (slash = rest.find('\\')) != std::string::npos;) {
    std::string part = rest.substr(0, slash);
    // The first part of a drive path is "C:", which gets its backslash back to read as the root
    // "C:\" in the list.
    if (level == 0) part += '\\';
    items.push_back({part, dikOpen});
    rest.erase(0, slash + 1);
    ++level;
  }
  items.push_back({rest, dikCurrent});
  return items;
}

int DirectoryLevel(const std::string& P) {
  const std::string s = AddBackslash(P);
  int count = 0;
  // A DBCS trail byte can have the value of a backslash, so the loop steps by whole characters.
  for (size_t i = 0; i < s.size(); i += CharLengthAt(s, i, PathDBCSLeadBytes))
    if (s[i] == '\\') ++count;
  if (s.compare(0, 2, "\\\\") == 0) count -= 3;
  return count;
}

std::string DirectoryItemPath(const std::string& Directory, int Index, TDirItemKind Kind,
                              const std::string& Text) {
  if (Index == 0) return DirectoryRoot(Directory);
  if (Kind == dikClosed) return PathCombine(Directory, Text);
  if (Kind == dikCurrent) return Directory;
  // An ancestor: the drive part and the text before the (Index + 1)th backslash of the rest.
  const std::string drive = ExtractFileDrive(Directory);
  const std::string rest = Directory.substr(drive.size());
  // For C:\A\B and Index 1, rest is "\A\B"; its second backslash is at offset 2, which gives
  // "C:\A".
  int seen = 0;
  for (size_t i = 0; i < rest.size(); i += CharLengthAt(rest, i, PathDBCSLeadBytes))
    if (rest[i] == '\\' && ++seen == Index + 1) return drive + rest.substr(0, i);
  return Directory;
}

void DropFirstDirectory(std::string& S) {
  if (S == "\\") {
    S.clear();
    return;
  }
  const bool leading = !S.empty() && S[0] == '\\';
  if (leading) S.erase(0, 1);
  // Takes off the "...\" of an earlier step, so that "\...\B\" becomes "\...\" and the dots do not
  // pile up.
  if (!S.empty() && S[0] == '.') S.erase(0, std::min<size_t>(4, S.size()));
  const size_t slash = S.find('\\');
  S = slash != std::string::npos ? "...\\" + S.substr(slash + 1) : std::string();
  if (leading) S.insert(0, "\\");
}

std::string FitPathToWidth(const std::string& Path, const std::function<int(const std::string&)>& TextWidth,
                           int MaxWidth) {
  std::string result = Path;
  std::string dir = ExtractFilePath(Path);
  const std::string name = Path.substr(dir.size());
  std::string drive;
  if (dir.size() >= 2 && dir[1] == ':') {
    drive = dir.substr(0, 2);
    dir.erase(0, 2);
  }
  while ((!dir.empty() || !drive.empty()) && TextWidth(result) > MaxWidth) {
    // Only the dots are left of the directory, so the drive goes next; the following step empties
    // dir and leaves the bare name, which ends the loop.
    if (dir == "\\...\\") {
      drive.clear();
      dir = "...\\";
    } else if (dir.empty()) {
      drive.clear();
    } else {
      DropFirstDirectory(dir);
    }
    result = drive + dir + name;
  }
  return result;
}

}  // namespace cw
