#include "ForegroundTurn.h"

namespace testkit {

TForegroundTurn::TForegroundTurn() : Mutex(CreateMutexA(nullptr, FALSE, "CwTestKitForegroundTurn")) {}

TForegroundTurn::~TForegroundTurn() {
  Release();
  if (Mutex) CloseHandle(Mutex);
}

bool TForegroundTurn::Take() {
  if (!Mutex) return true;  // no turns to be had: do without
  if (Held) {
    if (GetTickCount() - Since < MaxTurn) return true;
    Release();  // long enough: the others get a turn first
    return false;
  }
  // A test kit that ended during its turn leaves the mutex abandoned, which hands it on.
  const DWORD got = WaitForSingleObject(Mutex, 0);
  if (got != WAIT_OBJECT_0 && got != WAIT_ABANDONED) return false;
  Held = true;
  Since = GetTickCount();
  return true;
}

void TForegroundTurn::Release() {
  if (!Held) return;
  ReleaseMutex(Mutex);
  Held = false;
}

}  // namespace testkit
