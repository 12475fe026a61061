#include "common/win/SystemLibrary.h"

namespace cw {

namespace {

constexpr DWORD SearchSystem32 = 0x00000800;  // LOAD_LIBRARY_SEARCH_SYSTEM32

}  // namespace

HMODULE LoadSystemLibrary(const char* Name) {
  char Path[MAX_PATH + 32];
  const UINT Length = GetSystemDirectoryA(Path, MAX_PATH);
  if (Length == 0 || Length >= MAX_PATH || lstrlenA(Name) > 30) return nullptr;
  if (Path[Length - 1] != '\\') lstrcatA(Path, "\\");
  lstrcatA(Path, Name);
  return LoadLibraryA(Path);
}

FARPROC SystemProcAddress(const char* Library, const char* Function) {
  HMODULE Module = GetModuleHandleA(Library);
  if (!Module) Module = LoadSystemLibrary(Library);
  return Module ? GetProcAddress(Module, Function) : nullptr;
}

void RestrictDllSearchToSystem() {
  // kernel32 is always loaded; these exist only on newer systems (or with their updates).
  const HMODULE Kernel = GetModuleHandleA("kernel32.dll");
  if (!Kernel) return;
  using TSetDefaultDllDirectories = BOOL(WINAPI*)(DWORD);
  using TSetDllDirectory = BOOL(WINAPI*)(LPCSTR);
  if (const auto SetDefault = reinterpret_cast<TSetDefaultDllDirectories>(
          reinterpret_cast<void*>(GetProcAddress(Kernel, "SetDefaultDllDirectories"))))
    SetDefault(SearchSystem32);
  if (const auto SetDirectory =
          reinterpret_cast<TSetDllDirectory>(reinterpret_cast<void*>(GetProcAddress(Kernel, "SetDllDirectoryA"))))
    SetDirectory("");
}

}  // namespace cw
