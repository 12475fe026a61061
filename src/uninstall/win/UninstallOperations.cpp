#include "uninstall/win/UninstallOperations.h"

#include <algorithm>

#include "common/PathNames.h"
#include "common/RunState.h"
#include "common/win/FileSystem.h"
#include "install/win/Restart.h"

namespace cw {

namespace {

// The backslash check keeps neighbours apart: "C:\App" holds "C:\App\a.txt" but not
// "C:\App2\a.txt". Dir must come without a trailing backslash.
bool IsBelow(const std::string& Path, const std::string& Dir) {
  return Path.size() > Dir.size() + 1 && Path[Dir.size()] == '\\' &&
         ComparePaths(Path.substr(0, Dir.size()), Dir) == 0;
}

}  // namespace

TFileDeletion TUninstallOperations::RemoveFile(const std::string& Name) {
  const TFileDeletion Result = TWin32UndoOperations::RemoveFile(Name);
  // Only a file that still exists is worth queuing; other results are handed on unchanged.
  if (Result != TFileDeletion::Failed || !cw::FileOrDirExists(Name) || cw::DirExists(Name)) return Result;
  try {
    RestartReplace(Name, "");
  } catch (const std::exception&) {
    Failed.push_back(Name);
    return Result;
  }
  PendingFiles.push_back(Name);
  return TFileDeletion::Deleted;
}

bool TUninstallOperations::RemoveDir(const std::string& Dir) {
  const bool Removed = TWin32UndoOperations::RemoveDir(Dir);
  auto Known = std::find(FailedDirs.begin(), FailedDirs.end(), Dir);
  // A directory may be tried more than once; a later success takes it off the list, and a repeated
  // failure does not list it twice.
  if (Removed && Known != FailedDirs.end()) FailedDirs.erase(Known);
  if (!Removed && Known == FailedDirs.end()) FailedDirs.push_back(Dir);
  return Removed;
}

std::vector<std::string> TUninstallOperations::DirsLeft() const {
  std::vector<std::string> Left;
  for (const std::string& Dir : FailedDirs)
    if (cw::DirExists(Dir)) Left.push_back(Dir);
  return Left;
}

void TUninstallOperations::QueueDirsOfRestartDeletes() {
  if (!Platform.OnNTPlatform || PendingFiles.empty()) return;
  for (const std::string& Dir : DirsLeft()) {
    const bool HoldsPending =
        std::any_of(PendingFiles.begin(), PendingFiles.end(), [&](const std::string& F) { return IsBelow(F, Dir); });
    if (!HoldsPending) continue;
    try {
      RestartReplace(Dir, "");
    } catch (const std::exception&) {
      // The directory stays; the files in it still go.
    }
  }
}

}  // namespace cw
