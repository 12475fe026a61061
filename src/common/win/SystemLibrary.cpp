#include "common/win/SystemLibrary.h"

#include "common/win/FsRedirection.h"

namespace cw {

namespace {

constexpr DWORD SearchSystem32 = 0x00000800;  // LOAD_LIBRARY_SEARCH_SYSTEM32

// Stays false until RestrictDllSearchToSystem succeeds with SetDefaultDllDirectories.
bool SearchLimitedToSystem = false;

FARPROC Kernel32Proc(const char* Name) {
  // kernel32 is always loaded.
  const HMODULE Kernel = GetModuleHandleA("kernel32.dll");
  return Kernel ? GetProcAddress(Kernel, Name) : nullptr;
}

}  // namespace

HMODULE LoadSystemLibrary(const char* Name) {
  char Path[MAX_PATH + 32];
  const UINT Length = GetSystemDirectoryA(Path, MAX_PATH);
  if (Length == 0 || Length >= MAX_PATH || lstrlenA(Name) > 30) return nullptr;
  if (Path[Length - 1] != '\\') lstrcatA(Path, "\\");
  lstrcatA(Path, Name);
  // This 32-bit program's own system folder, also where redirection is off for the files of a
  // 64-bit installation.
  TFsRedirection ownSystemFolder(TView::Bits32);
  return LoadLibraryA(Path);
}

FARPROC SystemProcAddress(const char* Library, const char* Function) {
  HMODULE Module = GetModuleHandleA(Library);
  if (!Module) Module = LoadSystemLibrary(Library);
  return Module ? GetProcAddress(Module, Function) : nullptr;
}

void RestrictDllSearchToSystem() {
  // These exist only on newer systems (or with their updates).
  using TSetDefaultDllDirectories = BOOL(WINAPI*)(DWORD);
  using TSetDllDirectory = BOOL(WINAPI*)(LPCSTR);
  if (const auto SetDefault =
          reinterpret_cast<TSetDefaultDllDirectories>(reinterpret_cast<void*>(Kernel32Proc("SetDefaultDllDirectories"))))
    SearchLimitedToSystem = SetDefault(SearchSystem32) != 0;
  if (const auto SetDirectory =
          reinterpret_cast<TSetDllDirectory>(reinterpret_cast<void*>(Kernel32Proc("SetDllDirectoryA"))))
    SetDirectory("");
}

HMODULE LoadCommonControlsLibrary() {
  // A successful load is kept for later calls; after a failure the pointer is still null and the
  // next call tries again.
  static HMODULE Module = nullptr;
  if (Module) return Module;
  // Activation contexts arrived with Windows XP, together with the manifest's redirection.
  const bool ResolvedThroughManifest = Kernel32Proc("ActivateActCtx") != nullptr;
  Module = SearchLimitedToSystem || ResolvedThroughManifest ? LoadLibraryA("comctl32.dll")
                                                            : LoadSystemLibrary("comctl32.dll");
  return Module;
}

DWORD NetConnectionOf(const char* LocalName, char* RemoteName, DWORD* Length) {
  // Looked up at every call (the DLL stays loaded after the first): a function-local static
  // with a run-time initialiser would link the C++ library's guard into the loader.
  using TWNetGetConnectionA = DWORD(WINAPI*)(LPCSTR, LPSTR, LPDWORD);
  const auto GetConnection = SystemProc<TWNetGetConnectionA>("mpr.dll", "WNetGetConnectionA");
  return GetConnection ? GetConnection(LocalName, RemoteName, Length) : ERROR_NOT_SUPPORTED;
}

}  // namespace cw
