#include "install/win/RunMutex.h"

#include <windows.h>

#include "common/InstallTrace.h"
#include "common/win/Handles.h"
#include "common/win/MsgBox.h"

namespace cw {

namespace {

// Process-wide on purpose: the mutex is held until the process ends, however it ends, and the
// system releases it then; nothing in the run closes it earlier.
TKernelHandle HeldRunMutex;

constexpr DWORD AskedWaitMs = 3000;

// True when this process now owns Mutex (an owner that was killed leaves it abandoned: ours too).
bool Owns(HANDLE Mutex, DWORD TimeoutMs) {
  const DWORD Result = WaitForSingleObject(Mutex, TimeoutMs);
  return Result == WAIT_OBJECT_0 || Result == WAIT_ABANDONED;
}

}  // namespace

bool TakeRunMutex(const std::string& Name, TRunMutexWait Wait, const std::string& Text, const std::string& Caption) {
  TKernelHandle Mutex(CreateMutexA(nullptr, FALSE, Name.c_str()));
  if (!Mutex) {
    TraceInstall("Error", "the run mutex " + Name + " cannot be made (" + std::to_string(GetLastError()) + ")");
    return true;
  }
  bool Owned = Owns(Mutex.Get(), 0);
  if (!Owned) TraceInstall("Step", "another setup or uninstaller of this application runs; waiting for it");
  if (!Owned && Wait == TRunMutexWait::Quiet) Owned = Owns(Mutex.Get(), RunMutexWaitSeconds * 1000);
  while (!Owned && Wait == TRunMutexWait::AskTheUser) {
    if (MsgBox(Text, Caption, mbError, MB_OKCANCEL) != IDOK) break;
    Owned = Owns(Mutex.Get(), AskedWaitMs);
  }
  if (!Owned) {
    TraceInstall("Error", "another setup or uninstaller of this application is still running");
    return false;
  }
  HeldRunMutex = std::move(Mutex);
  return true;
}

}  // namespace cw
