// The registration program: setup places it when files must be registered after Windows has
// restarted, writes the list file beside it (same name, extension ".lst") and a RunOnce value
// that starts it with "/REG" at the next logon. It registers each COM server ("[s]") and type
// library ("[t]") of the list in order, then deletes the list and, at the next restart, itself.
// Files that could not be registered are named in one message box; the exit code is then 1.
#include <windows.h>

#include <string>
#include <vector>

#include "common/CmdLineParams.h"
#include "common/PathNames.h"
#include "common/win/ComUse.h"
#include "common/win/SystemLibrary.h"
#include "common/win/Win32File.h"
#include "common/win/WindowsVersion.h"
#include "install/PendingRegistration.h"
#include "install/win/Registration.h"
#include "install/win/Restart.h"

namespace cw {
namespace {

constexpr int ExitDone = 0, ExitSomeFailed = 1, ExitNotStartedBySetup = 2;

std::string OwnFileName() {
  char Path[MAX_PATH + 1] = {};
  GetModuleFileNameA(nullptr, Path, MAX_PATH);
  return Path;
}

bool StartedForRegistration() {
  for (int i = 1; i <= CmdLineParamCount(); ++i)
    if (lstrcmpiA(CmdLineParam(i).c_str(), "/REG") == 0) return true;
  return false;
}

// The list's text; empty when it is missing or unreadable.
std::string ReadListFile(const std::string& Name) {
  try {
    TWin32FileStream File(Name, TWin32FileStream::TMode::fmOpenReadDenyWrite);
    std::string Text(static_cast<size_t>(File.Size()), '\0');
    File.ReadBuffer(Text.data(), Text.size());
    return Text;
  } catch (const std::exception&) {
    return "";
  }
}

bool RegisterItem(const TPendingRegistration& Item) {
  if (!Item.TypeLib) return TryRegisterServer(Item.Filename, Item.View);
  try {
    RegisterTypeLibrary(Item.Filename);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// The program's own file cannot go while it runs: it is deleted at the next restart.
void DeleteSelfLater(const std::string& Self) {
  try {
    RestartReplace(Self, "");
  } catch (const std::exception&) {
  }
}

int RunRegistrar() {
  const std::string Self = OwnFileName();
  SetCommandLine(GetCommandLineA(), Self);
  if (!StartedForRegistration()) return ExitNotStartedBySetup;
  DetectWindowsVersion();

  const std::string ListFile = ChangeFileExt(Self, ".lst");
  TPendingRegistrations Items;
  ParseRegistrationList(ReadListFile(ListFile), Items);
  std::vector<std::string> Failed;
  TryUseCom();
  for (const TPendingRegistration& Item : Items)
    if (!RegisterItem(Item)) Failed.push_back(Item.Filename);
  EndComUse();

  DeleteFileA(ListFile.c_str());
  DeleteSelfLater(Self);
  if (Failed.empty()) return ExitDone;
  std::string Text = "These files could not be registered after the restart:\n";
  for (const std::string& Name : Failed) Text += "\n" + Name;
  Text += "\n\nThe programs that use them may not work until they are registered.";
  MessageBoxA(nullptr, Text.c_str(), "Setup", MB_OK | MB_ICONEXCLAMATION | MB_SETFOREGROUND);
  return ExitSomeFailed;
}

}  // namespace
}  // namespace cw

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  cw::RestrictDllSearchToSystem();
  return cw::RunRegistrar();
}
