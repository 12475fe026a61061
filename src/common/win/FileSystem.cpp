#include "common/win/FileSystem.h"

#include <windows.h>

#include <vector>

#include "common/PathNames.h"
#include "common/RunState.h"
#include "common/win/Handles.h"
#include "common/win/Registry.h"

namespace cw {

namespace {

DWORD AttributesOf(const std::string& Name) {
  TCriticalErrorModeScope noCriticalErrors;
  return GetFileAttributesA(RemoveBackslashUnlessRoot(Name).c_str());
}

bool IsDirectory(DWORD Attributes) {
  return Attributes != INVALID_FILE_ATTRIBUTES && (Attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// A text the system writes into a buffer and whose needed size it reports when too small.
template <typename Query>
std::string QueryGrowingText(Query query) {
  std::vector<char> buffer(MAX_PATH + 1);
  for (;;) {
    const DWORD n = query(buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return std::string();
    if (n < buffer.size()) return std::string(buffer.data(), n);
    buffer.resize(n + 1);
  }
}

std::string DirFromEnv(const char* Name) {
  const std::string dir = GetEnv(Name);
  return (!dir.empty() && DirExists(dir)) ? dir : std::string();
}

}  // namespace

bool FileExistsNotDir(const std::string& Name) {
  const DWORD a = AttributesOf(Name);
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirExists(const std::string& Name) { return IsDirectory(AttributesOf(Name)); }

bool FileOrDirExists(const std::string& Name) {
  return AttributesOf(Name) != INVALID_FILE_ATTRIBUTES;
}

std::string GetWinDir() {
  char buf[MAX_PATH + 1];
  const UINT n = GetWindowsDirectoryA(buf, sizeof(buf));
  return (n > 0 && n < sizeof(buf)) ? std::string(buf, n) : std::string();
}

std::string GetSystemDir() {
  char buf[MAX_PATH + 1];
  const UINT n = GetSystemDirectoryA(buf, sizeof(buf));
  return (n > 0 && n < sizeof(buf)) ? std::string(buf, n) : std::string();
}

std::string GetSystemWow64Dir() {
  // Looked up, since Windows before XP lacks it.
  using TGetSystemWow64Directory = UINT(WINAPI*)(LPSTR, UINT);
  const auto getSystemWow64Directory = reinterpret_cast<TGetSystemWow64Directory>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetSystemWow64DirectoryA")));
  if (!getSystemWow64Directory) return std::string();
  char buf[MAX_PATH + 1];
  const UINT n = getSystemWow64Directory(buf, sizeof(buf));
  return (n > 0 && n < sizeof(buf)) ? std::string(buf, n) : std::string();
}

std::string GetTempDir() {
  std::string dir = DirFromEnv("TMP");
  if (dir.empty()) dir = DirFromEnv("TEMP");
  if (dir.empty()) dir = GetWinDir();
  return AddBackslash(GetFullPath(dir));
}

std::string GetEnv(const std::string& Name) {
  return QueryGrowingText([&](char* Buffer, DWORD Size) {
    return GetEnvironmentVariableA(Name.c_str(), Buffer, Size);
  });
}

std::string OwnProgramFile() {
  return QueryGrowingText([](char* Buffer, DWORD Size) {
    const DWORD Length = GetModuleFileNameA(nullptr, Buffer, Size);
    return Length < Size ? Length : Size + MAX_PATH;  // cut short: asks for more room
  });
}

std::string GetCurrentDir() {
  return QueryGrowingText([](char* Buffer, DWORD Size) { return GetCurrentDirectoryA(Size, Buffer); });
}

std::string GetFullPath(const std::string& Name) {
  if (Name.empty()) return Name;
  const std::string full = QueryGrowingText([&](char* Buffer, DWORD Size) {
    return GetFullPathNameA(Name.c_str(), Size, Buffer, nullptr);
  });
  return full.empty() ? Name : full;
}

std::string GetShortName(const std::string& Path) {
  const std::string shortName = QueryGrowingText(
      [&](char* Buffer, DWORD Size) { return GetShortPathNameA(Path.c_str(), Buffer, Size); });
  return shortName.empty() ? Path : shortName;
}

std::string ReadWindowsPathValue(const std::string& ValueName, bool Native64) {
  if (!Platform.UsingNewGUI) return std::string();
  const TRegKey key = OpenRegKey(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion",
                                 KEY_QUERY_VALUE | (Native64 ? KEY_WOW64_64KEY : 0));
  if (!key) return std::string();
  std::string value;
  RegQueryStringValue(key.Get(), ValueName, value);
  return value;
}

}  // namespace cw
