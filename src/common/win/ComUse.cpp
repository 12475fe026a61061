#include "common/win/ComUse.h"

#include <windows.h>
#include <objbase.h>

#include "common/ErrorMessages.h"

namespace cw {

namespace {
bool ComStarted = false;
}

void UseCom() {
  if (ComStarted) return;
  const HRESULT Result = CoInitialize(nullptr);
  if (FAILED(Result)) RaiseComFunctionFailed("CoInitialize", static_cast<uint32_t>(Result));
  ComStarted = true;
}

void EndComUse() {
  if (!ComStarted) return;
  CoUninitialize();
  ComStarted = false;
}

}  // namespace cw
