#include "install/win/Mutexes.h"

#include <windows.h>

#include "common/InstallTrace.h"
#include "common/TextHelpers.h"
#include "common/win/Handles.h"
#include "common/win/MsgBox.h"

namespace cw {

bool CheckForMutexes(const std::string& Mutexes) {
  std::string rest = Mutexes;
  while (!rest.empty()) {
    const size_t comma = rest.find(',');
    const std::string name = Trim(rest.substr(0, comma));
    rest = comma == std::string::npos ? std::string() : rest.substr(comma + 1);
    if (name.empty()) continue;
    TKernelHandle mutex(OpenMutexA(SYNCHRONIZE, FALSE, name.c_str()));
    if (mutex) return true;
  }
  return false;
}

bool WaitWhileMutexesExist(const std::string& Mutexes, const std::function<bool()>& AskAgain) {
  const DWORD start = GetTickCount();
  if (BoxesAnsweredUnattended() && CheckForMutexes(Mutexes))
    TraceInstall("Step", "the application is running (" + Mutexes + "): waiting for it to end");
  while (CheckForMutexes(Mutexes)) {
    if (!BoxesAnsweredUnattended() || GetTickCount() - start >= UnattendedAppWaitMs) {
      if (!AskAgain()) return false;
      continue;
    }
    Sleep(500);
  }
  return true;
}

}  // namespace cw
