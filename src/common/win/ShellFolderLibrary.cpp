#include "common/win/ShellFolderLibrary.h"

#include <windows.h>
#include <shlobj.h>

#include <string>

#include "common/ErrorMessages.h"
#include "common/PathNames.h"
#include "common/ShellFolders.h"
#include "common/win/FileSystem.h"
#include "common/win/Handles.h"

namespace cw {

namespace {

using TSHGetFolderPathA = HRESULT(WINAPI*)(HWND, int, HANDLE, DWORD, LPSTR);
using TSHGetSpecialFolderLocation = HRESULT(WINAPI*)(HWND, int, LPITEMIDLIST*);
using TSHGetPathFromIDListA = BOOL(WINAPI*)(LPCITEMIDLIST, LPSTR);
using TSHGetMalloc = HRESULT(WINAPI*)(IMalloc**);

// The pointers are valid only while the library they came from stays loaded, so both are replaced
// and cleared together.
struct TShellLibraries {
  TLibrary Shell32, ShFolder;
  TSHGetFolderPathA GetFolderPath = nullptr;
  TSHGetSpecialFolderLocation GetSpecialFolderLocation = nullptr;
  TSHGetPathFromIDListA GetPathFromIDList = nullptr;
  TSHGetMalloc GetMalloc = nullptr;
};
TShellLibraries Libraries;

template <typename TProc>
TProc ProcOf(const TLibrary& Library, const char* Name) {
  return reinterpret_cast<TProc>(reinterpret_cast<void*>(GetProcAddress(Library.Get(), Name)));
}

TLibrary LoadSystemLibrary(const char* FileName) {
  const std::string dir = GetSystemDir();
  // Without the directory there is no full path to load from, so the library counts as not loaded.
  if (dir.empty()) return TLibrary();
  return TLibrary(LoadLibraryA(PathCombine(dir, FileName).c_str()));
}

std::string FolderViaFolderPath(int FolderNumber) {
  char path[MAX_PATH + 1] = {};
  if (!Libraries.GetFolderPath ||
      FAILED(Libraries.GetFolderPath(nullptr, FolderNumber, nullptr, 0, path)))
    return std::string();
  return path;
}

// The folder's item list, converted to a path and freed with the shell's allocator.
std::string FolderViaItemList(int FolderNumber) {
  if (!Libraries.GetSpecialFolderLocation || !Libraries.GetPathFromIDList || !Libraries.GetMalloc)
    return std::string();
  LPITEMIDLIST items = nullptr;
  // On success the caller owns the item list, so every path below this point has to reach the
  // freeing code.
  if (FAILED(Libraries.GetSpecialFolderLocation(nullptr, FolderNumber, &items)) || !items)
    return std::string();
  char path[MAX_PATH + 1] = {};
  // The result is kept rather than returned at once, because the list must be freed whether or not
  // it could be converted.
  const bool ok = Libraries.GetPathFromIDList(items, path) != FALSE;
  IMalloc* shellMalloc = nullptr;
  if (SUCCEEDED(Libraries.GetMalloc(&shellMalloc)) && shellMalloc) {
    shellMalloc->Free(items);
    shellMalloc->Release();
  }
  return ok ? std::string(path) : std::string();
}

// Without shfolder.dll (the first 32-bit shells) every folder comes from the item lists.
std::string LookupShellFolder(int FolderNumber, bool UseFolderPath) {
  // A failing SHGetFolderPathA ends the lookup with an empty string; the item lists are not tried
  // after it.
  if (UseFolderPath && Libraries.ShFolder) return FolderViaFolderPath(FolderNumber);
  // The create flag belongs to SHGetFolderPathA and is no part of a folder number: 0x8005 becomes
  // 0x0005 here.
  return FolderViaItemList(FolderNumber & ~CSIDL_FLAG_CREATE);
}

// FOLDERID_UserProgramFiles: the user's own programs folder (Windows 7 and later).
constexpr GUID UserProgramFilesID = {0x5CD7AEE2, 0x2219, 0x4A67, {0xB8, 0x5D, 0x6C, 0x9C, 0xE1, 0x56, 0x60, 0xCB}};
constexpr DWORD KnownFolderDontVerify = 0x4000;  // KF_FLAG_DONT_VERIFY: also when it does not exist yet

std::string KnownFolder(const GUID& ID) {
  using TSHGetKnownFolderPath = HRESULT(WINAPI*)(const GUID&, DWORD, HANDLE, PWSTR*);
  const auto GetKnownFolderPath = ProcOf<TSHGetKnownFolderPath>(Libraries.Shell32, "SHGetKnownFolderPath");
  if (!GetKnownFolderPath || !Libraries.GetMalloc) return std::string();
  PWSTR Wide = nullptr;
  if (FAILED(GetKnownFolderPath(ID, KnownFolderDontVerify, nullptr, &Wide)) || !Wide) return std::string();
  char Path[MAX_PATH + 1] = {};
  const bool Converted = WideCharToMultiByte(CP_ACP, 0, Wide, -1, Path, sizeof Path, nullptr, nullptr) > 0;
  IMalloc* ShellMalloc = nullptr;
  if (SUCCEEDED(Libraries.GetMalloc(&ShellMalloc)) && ShellMalloc) {
    ShellMalloc->Free(Wide);
    ShellMalloc->Release();
  }
  return Converted ? RemoveBackslashUnlessRoot(Path) : std::string();
}

}  // namespace

std::string UserProgramFilesFolder() {
  const std::string Known = KnownFolder(UserProgramFilesID);
  if (!Known.empty()) return Known;
  const std::string LocalAppData = GetShellFolder(false, sfLocalAppData);
  return LocalAppData.empty() ? std::string() : PathCombine(LocalAppData, "Programs");
}

void LoadShellFolderLibrary() {
  UnloadShellFolderLibrary();
  // Everything is gathered in a local first, so an error raised below leaves the shared set empty
  // and no lookup installed.
  TShellLibraries libs;
  libs.Shell32 = LoadSystemLibrary("shell32.dll");
  if (!libs.Shell32) RaiseInternalError("S105");
  libs.ShFolder = LoadSystemLibrary("shfolder.dll");
  // A missing shfolder.dll is accepted, but one without the function raises an error.
  if (libs.ShFolder) {
    libs.GetFolderPath = ProcOf<TSHGetFolderPathA>(libs.ShFolder, "SHGetFolderPathA");
    if (!libs.GetFolderPath) RaiseInternalError("S106");
  }
  libs.GetSpecialFolderLocation =
      ProcOf<TSHGetSpecialFolderLocation>(libs.Shell32, "SHGetSpecialFolderLocation");
  libs.GetPathFromIDList = ProcOf<TSHGetPathFromIDListA>(libs.Shell32, "SHGetPathFromIDListA");
  libs.GetMalloc = ProcOf<TSHGetMalloc>(libs.Shell32, "SHGetMalloc");
  Libraries = std::move(libs);
  // Installed last, when the pointers the lookup reads are in place.
  SetShellFolderLookup(LookupShellFolder);
}

void UnloadShellFolderLibrary() {
  SetShellFolderLookup(nullptr);
  Libraries.GetFolderPath = nullptr;
  Libraries.GetSpecialFolderLocation = nullptr;
  Libraries.GetPathFromIDList = nullptr;
  Libraries.GetMalloc = nullptr;
  Libraries.ShFolder.Reset();
  Libraries.Shell32.Reset();
}

}  // namespace cw
