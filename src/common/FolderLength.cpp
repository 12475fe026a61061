#include "common/FolderLength.h"

#include <algorithm>

#include "base/Utf8Text.h"
#include "common/Locale.h"
#include "common/PathNames.h"
#include "setupdata/Messages.h"

namespace cw {

namespace {

// A file is first written under a temporary name beside its place ("cw-" + 5 characters + ".tmp"),
// and the uninstaller's files are named "unins000.dat" and alike: as long as this.
constexpr size_t TemporaryNameLength = 12;

// The text after "{app}\" (letter case aside), or false when Path is not below {app}.
bool BelowApp(const std::string& Path, std::string& Rest) {
  static const std::string App = "{app}\\";
  if (Path.size() <= App.size() || CompareText(Path.substr(0, App.size()), App) != 0) return false;
  Rest = Path.substr(App.size());
  return true;
}

// Lowers Most so that Below more units after the folder stay within Limit.
void Fit(size_t& Most, size_t Below, size_t Limit) { Most = std::min(Most, Below < Limit ? Limit - Below : 0); }

}  // namespace

size_t MaxAppDirLength(const TSetupData& Data) {
  // The folder itself and the uninstaller's files in it.
  size_t most = std::min(MaxFolderPathLength, MaxFilePathLength - 1 - TemporaryNameLength);
  std::string rest;
  for (const TFileItem& file : Data.ItemLists.Files) {
    if (!BelowApp(file.TargetName, rest)) continue;
    const std::string dir = ExtractFilePath(rest);
    const size_t name = std::max(Utf16Length(rest) - Utf16Length(dir), TemporaryNameLength);
    Fit(most, 1 + Utf16Length(dir) + name, MaxFilePathLength);
    if (!dir.empty()) Fit(most, 1 + Utf16Length(RemoveBackslash(dir)), MaxFolderPathLength);
  }
  for (const TDirItem& dir : Data.ItemLists.Dirs)
    if (BelowApp(dir.Name, rest)) Fit(most, 1 + Utf16Length(RemoveBackslash(rest)), MaxFolderPathLength);
  return most;
}

std::string AppDirLengthProblem(const std::string& Dir, const TSetupData& Data) {
  const size_t most = MaxAppDirLength(Data);
  if (Utf16Length(RemoveBackslashUnlessRoot(Dir)) <= most) return "";
  return FormatMsg(msgDirTooLong, {Dir, std::to_string(most)});
}

}  // namespace cw
