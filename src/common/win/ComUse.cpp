/*
 * Starts and ends COM on demand and passes a few COM and OLE Automation calls on to functions
 * found by name in the system libraries. UseCom and TryUseCom share StartCom, which notes a
 * success in ComStarted, and EndComUse goes by that flag. ComCreateInProcInstance does not start
 * COM itself, so a caller has to do that first.
 */
#include "common/win/ComUse.h"

#include "common/ErrorMessages.h"
#include "common/win/SystemLibrary.h"

namespace cw {

namespace {

bool ComStarted = false;
// A failure code, so callers notice a missing function with the same FAILED test as an error of
// the call itself.
const HRESULT ProcMissing = HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);

template <typename TProc> TProc Ole32(const char* Name) { return SystemProc<TProc>("ole32.dll", Name); }
template <typename TProc> TProc OleAut32(const char* Name) { return SystemProc<TProc>("oleaut32.dll", Name); }

HRESULT StartCom() {
  if (ComStarted) return S_OK;
  using TCoInitialize = HRESULT(WINAPI*)(LPVOID);
  const auto Initialize = Ole32<TCoInitialize>("CoInitialize");
  const HRESULT Result = Initialize ? Initialize(nullptr) : ProcMissing;
  // S_FALSE (COM was already initialized on this thread) counts as success too, since it also
  // needs a matching CoUninitialize. After a failure the flag stays false and the next call tries
  // again.
  ComStarted = SUCCEEDED(Result);
  return Result;
}

}  // namespace

void UseCom() {
  const HRESULT Result = StartCom();
  if (FAILED(Result)) RaiseComFunctionFailed("CoInitialize", static_cast<uint32_t>(Result));
}

bool TryUseCom() { return SUCCEEDED(StartCom()); }

void EndComUse() {
  if (!ComStarted) return;
  using TCoUninitialize = void(WINAPI*)();
  if (const auto Uninitialize = Ole32<TCoUninitialize>("CoUninitialize")) Uninitialize();
  // Makes a second call do nothing and lets a later UseCom start COM anew.
  ComStarted = false;
}

HRESULT ComCreateInProcInstance(REFCLSID Class, REFIID Interface, void** Object) {
  using TCoCreateInstance = HRESULT(WINAPI*)(REFCLSID, LPUNKNOWN, DWORD, REFIID, LPVOID*);
  const auto Create = Ole32<TCoCreateInstance>("CoCreateInstance");
  return Create ? Create(Class, nullptr, CLSCTX_INPROC_SERVER, Interface, Object) : ProcMissing;
}

HRESULT OleLoadTypeLib(const OLECHAR* File, ITypeLib** Lib) {
  using TLoadTypeLib = HRESULT(WINAPI*)(const OLECHAR*, ITypeLib**);
  const auto Load = OleAut32<TLoadTypeLib>("LoadTypeLib");
  return Load ? Load(File, Lib) : ProcMissing;
}

HRESULT OleRegisterTypeLib(ITypeLib* Lib, OLECHAR* FullPath, OLECHAR* HelpDir) {
  using TRegisterTypeLib = HRESULT(WINAPI*)(ITypeLib*, OLECHAR*, OLECHAR*);
  const auto Register = OleAut32<TRegisterTypeLib>("RegisterTypeLib");
  return Register ? Register(Lib, FullPath, HelpDir) : ProcMissing;
}

void OleFreeString(BSTR String) {
  using TSysFreeString = void(WINAPI*)(BSTR);
  if (const auto Free = OleAut32<TSysFreeString>("SysFreeString")) Free(String);
}

}  // namespace cw
