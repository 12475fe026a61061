#include "install/win/Restart.h"

#include <windows.h>

#include "base/Exceptions.h"
#include "common/ErrorMessages.h"
#include "common/PathNames.h"
#include "common/RunState.h"
#include "common/win/FileSystem.h"
#include "common/win/MsgBox.h"
#include "common/win/SystemRestart.h"
#include "common/win/Win32File.h"
#include "install/WinInit.h"
#include "install/win/Rollback.h"
#include "install/win/TempFiles.h"
#include "setupdata/Messages.h"

namespace cw {

namespace {

std::string ReadWholeFile(const std::string& Name) {
  TWin32FileStream file(Name, TWin32FileStream::TMode::fmOpenReadDenyWrite);
  std::string text(static_cast<size_t>(file.Size()), '\0');
  file.ReadBuffer(text.data(), text.size());
  return text;
}

void WriteWholeFile(HANDLE File, const std::string& Text) {
  DWORD written = 0;
  if (!WriteFile(File, Text.data(), static_cast<DWORD>(Text.size()), &written, nullptr)) RaiseLastError();
  if (written != Text.size()) throw EInOutError(Win32ErrorText(ERROR_DISK_FULL));
}

// Puts NewFile in place of Target without a moment in which neither exists: Target is moved
// aside first and moved back when NewFile cannot take its place.
void ReplaceFileKeepingOriginal(const std::string& NewFile, const std::string& Target) {
  const std::string backup = MoveToUniqueName(Target, ".tmp");
  if (!MoveFileA(NewFile.c_str(), Target.c_str())) {
    const DWORD code = GetLastError();
    MoveFileA(backup.c_str(), Target.c_str());
    RaiseWin32Error(code);
  }
  DeleteFileA(backup.c_str());
}

// The Windows 95 family: a "Target=Source" line in the [rename] section of WININIT.INI.
void RestartReplaceThroughWinInit(const std::string& TempFile, const std::string& DestFile,
                                  const std::string& WindowsDir) {
  const std::string winDir = WindowsDir.empty() ? GetWinDir() : WindowsDir;
  const std::string winInit = AddBackslash(winDir) + "WININIT.INI";
  const TWinInitRename rename{DestFile.empty() ? std::string() : GetShortName(DestFile), GetShortName(TempFile)};
  if (!FileExistsNotDir(winInit)) {
    SaveFileCreation(winInit);
    WriteWholeFile(CreateNewFileNamed(winInit).Get(), AddWinInitRenames("", {rename}));
    return;
  }
  // The system may hold a cached copy of the file; have it written out first.
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, winInit.c_str());
  const std::string text = ReadWholeFile(winInit);
  SaveFileCopy(winInit);
  TUniqueFile out = CreateUniqueFile(winDir, ".tmp");
  const std::string& outName = out.Name;
  try {
    WriteWholeFile(out.Handle.Get(), AddWinInitRenames(text, {rename}));
    out.Handle.Reset();
    ReplaceFileKeepingOriginal(outName, winInit);
  } catch (...) {
    DeleteFileA(outName.c_str());
    throw;
  }
}

}  // namespace

void RestartReplace(const std::string& TempFile, const std::string& DestFile, const std::string& WindowsDir) {
  if (!Platform.OnNTPlatform) {
    RestartReplaceThroughWinInit(TempFile, DestFile, WindowsDir);
    return;
  }
  NoteRestartMove(GetFullPath(TempFile));
  if (!MoveFileExA(TempFile.c_str(), DestFile.empty() ? nullptr : DestFile.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_DELAY_UNTIL_REBOOT))
    RaiseFunctionFailed("MoveFileEx", GetLastError());
}

void RestartWindows() {
  if (RequestSystemRestart(Platform.OnNTPlatform)) return;
  MsgBox(MessageTable[msgErrorRestartingComputer], MessageTable[msgErrorTitle], mbError, MB_OK);
}

}  // namespace cw
