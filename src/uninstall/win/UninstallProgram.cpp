// The uninstaller's program entry.
#include <windows.h>

#include <string>

#include "common/win/ComUse.h"
#include "common/win/SystemLibrary.h"
#include "common/win/WinConstantHost.h"
#include "uninstall/win/Uninstaller.h"

namespace {

std::string ModuleFileName() {
  char Path[MAX_PATH + 1] = {};
  GetModuleFileNameA(nullptr, Path, MAX_PATH);
  return Path;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  // The finishing copy runs from the temporary folder, the uninstaller from the application's:
  // no DLL planted there is loaded in place of a system one.
  cw::RestrictDllSearchToSystem();
  // COM serves the unregistration of type libraries and the shell calls.
  cw::TryUseCom();
  cw::InitCommonFunctions();
  const int Code = cw::RunUninstaller(ModuleFileName());
  cw::EndComUse();
  return Code;
}
