#include "install/win/InstallSteps.h"

#include <windows.h>
#include <shlobj.h>

#include "base/Exceptions.h"
#include "common/PathNames.h"
#include "common/RunState.h"
#include "common/win/FileSystem.h"
#include "common/win/FsRedirection.h"
#include "common/win/MsgBox.h"
#include "install/InstallProgress.h"
#include "install/win/Rollback.h"
#include "setupdata/Messages.h"

namespace cw {

namespace {

void NotifyDirCreated(const std::string& Dir, const std::string& Parent) {
  SHChangeNotify(SHCNE_MKDIR, SHCNF_PATH, Dir.c_str(), nullptr);
  // SHCNF_FLUSH holds the call until the notification has been delivered.
  SHChangeNotify(SHCNE_UPDATEDIR, SHCNF_PATH | SHCNF_FLUSH, RemoveBackslash(Parent).c_str(), nullptr);
}

}  // namespace

bool AskAbortRetryIgnore(TInstallProgress& Progress, const std::string& Text1, const std::string& Text2) {
  Progress.PumpEventsNow();
  switch (MsgBox(Text1 + "\r\n\r\n" + Text2, "", mbError, MB_ABORTRETRYIGNORE)) {
    case IDIGNORE: return true;
    case IDRETRY: return false;
    default: throw EAbort();
  }
}

void CreateInstallDir(TUninstallLog& Log, const std::string& DirName, TCreateDirOptions Options,
                      std::vector<std::string>* DeleteAtEnd) {
  std::string Dir = RemoveBackslash(DirName);
  const std::string Parent = ExtractFilePath(Dir);
  if (Dir.empty() || Dir.back() == ':' || Parent == Dir) return;

  if (DirExists(Dir)) {
    if (!(Options & cdoAlwaysUninstall)) return;
  } else {
    CreateInstallDir(Log, Parent, Options & ~cdoAlwaysUninstall, DeleteAtEnd);
    Dir = ExpandFileName(Dir);
    if (!CreateDirectoryA(Dir.c_str(), nullptr)) throw Exception(FormatMsg1(msgErrorCreatingDir, Dir));
    if (Options & cdoNotifyShell) NotifyDirCreated(Dir, Parent);
    // The uninstall log keeps these; the rollback removes them all the same.
    if (Options & (cdoNeverUninstall | cdoDeleteAfterInstall)) NoteDirCreated(Dir);
  }

  if (Options & cdoDeleteAfterInstall) {
    if (DeleteAtEnd) DeleteAtEnd->push_back(Dir);
  } else if (!(Options & cdoNeverUninstall)) {
    Log.AddEntry(utDeleteDirOrPattern, {Dir},
                 DeleteDirFlag::IsDir | ((Options & cdoNotifyShell) ? DeleteDirFlag::NotifyShell : 0) |
                     ViewRecordFlag(CurrentFileView()));
  }
}

std::string ExpandFileName(const std::string& Name) {
  char Buffer[MAX_PATH];
  char* FilePart = nullptr;
  const DWORD N = GetFullPathNameA(Name.c_str(), sizeof Buffer, Buffer, &FilePart);
  if (N == 0) return Name;
  // On success the count leaves out the terminating null; when the buffer is too small it includes
  // it. A path of 300 characters gives N = 301 first, then M = 300, which is why success means M <
  // N.
  if (N < sizeof Buffer) return std::string(Buffer, N);
  std::string Long(N, '\0');
  const DWORD M = GetFullPathNameA(Name.c_str(), N, Long.data(), &FilePart);
  return M > 0 && M < N ? Long.substr(0, M) : Name;
}

}  // namespace cw
