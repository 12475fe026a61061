#include "uninstall/win/FinishingCopy.h"

#include <windows.h>

#include "common/Locale.h"
#include "common/PathNames.h"
#include "common/RunState.h"
#include "common/win/FileSystem.h"
#include "common/win/Handles.h"
#include "install/win/FileDeletion.h"
#include "install/win/RandomNames.h"
#include "install/win/Restart.h"
#include "install/win/TempFiles.h"
#include "install/win/UninstallerFiles.h"

namespace cw {

namespace {

constexpr int ExeDeleteTries = 40;              // 250 ms apart: ten seconds for the image to go
constexpr DWORD UninstallerEndTimeout = 60000;  // the uninstaller only has to return

void RestartDeleteQuietly(const std::string& Name) {
  try {
    RestartReplace(Name, "");
  } catch (const std::exception&) {
  }
}

// What the copy would have done, left to the next restart.
void LeaveForRestart(const std::string& Exe, const std::vector<std::string>& Dirs) {
  RestartDeleteQuietly(Exe);
  // The Windows 95 family deletes only files at a restart.
  if (!Platform.OnNTPlatform) return;
  RestartDeleteQuietly(ExtractFileDir(Exe));
  for (const std::string& Dir : Dirs) RestartDeleteQuietly(Dir);
}

std::string CommandLineOf(const std::string& Program, const std::vector<std::string>& Params) {
  std::string Line = "\"" + Program + "\"";
  for (const std::string& P : Params) Line += " \"" + P + "\"";
  return Line;
}

bool StartCopy(const std::string& Copy, const std::string& Exe, const std::vector<std::string>& Dirs) {
  SECURITY_ATTRIBUTES Inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  // Held open by the copy until it ends; the system then deletes the file.
  TFileHandle DeleteOnClose(CreateFileA(Copy.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, &Inherit,
                                        OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE, nullptr));
  if (!DeleteOnClose) RestartDeleteQuietly(Copy);

  HANDLE Self = nullptr;
  if (!DuplicateHandle(GetCurrentProcess(), GetCurrentProcess(), GetCurrentProcess(), &Self, SYNCHRONIZE, TRUE, 0))
    return false;
  TKernelHandle SelfHandle(Self);
  std::string Line = CommandLineOf(Copy, FinishParams(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(Self)), Exe, Dirs));
  const std::string WorkDir = ExtractFileDir(Copy);
  STARTUPINFOA Startup{};
  Startup.cb = sizeof Startup;
  PROCESS_INFORMATION Process{};
  if (!CreateProcessA(nullptr, Line.data(), nullptr, nullptr, TRUE, 0, nullptr, WorkDir.c_str(), &Startup, &Process))
    return false;
  CloseHandle(Process.hThread);
  CloseHandle(Process.hProcess);
  return true;
}

}  // namespace

bool IsUninstallerName(const std::string& Exe) {
  const std::string Name = ExtractFileName(Exe);
  return UninstallerFileNumber(Name) >= 0 && Name.size() == 12 && AnsiSameText(ExtractFileExt(Name), ".exe");
}

void StartFinishingCopy(const std::string& Exe, const std::vector<std::string>& Dirs) {
  // A name that is taken (planted or left behind) moves on to the next one.
  std::string Copy;
  try {
    Copy = CopyToUniqueName(Exe, GetTempDir(), ".exe", RandomNumber);
  } catch (const std::exception&) {
  }
  if (!Copy.empty()) {
    if (StartCopy(Copy, Exe, Dirs)) return;
    DeleteFileA(Copy.c_str());
  }
  LeaveForRestart(Exe, Dirs);
}

int RunFinishingCopy(const TUninstallSwitches& Switches) {
  const std::string& Exe = Switches.FinishExe;
  if (!IsUninstallerName(Exe)) return ueNotStarted;
  HANDLE Uninstaller = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(Switches.WaitHandle));
  WaitForSingleObject(Uninstaller, UninstallerEndTimeout);
  CloseHandle(Uninstaller);

  DelayDeleteFile(Exe, ExeDeleteTries);
  if (FileOrDirExists(Exe)) {
    LeaveForRestart(Exe, Switches.FinishDirs);
    return ueRemovedMost;
  }
  RemoveDirectoryA(ExtractFileDir(Exe).c_str());
  for (const std::string& Dir : Switches.FinishDirs) RemoveDirectoryA(Dir.c_str());
  return ueRemovedAll;
}

}  // namespace cw
