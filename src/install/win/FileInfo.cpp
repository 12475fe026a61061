/*
 * Reads a file's fixed version record and last-write time, and stamps an open file with times
 * given as local time. The version functions are looked up at run time and kept in one static
 * table, so a version query first checks that all three were found. GetVersionNumbers narrows the
 * record from GetFileVersionRecord to two numbers, and the 64-bit GetFileDateTime wraps the
 * FILETIME one, so both members of a pair fail under the same conditions.
 */
#include "install/win/FileInfo.h"

#include <vector>

#include "common/win/Handles.h"
#include "common/win/SystemLibrary.h"

namespace cw {

namespace {

FILETIME ToFileTime(uint64_t Value) {
  // FILETIME holds its low half first, so 0x0000000100000002 becomes low 2 and high 1.
  return FILETIME{static_cast<DWORD>(Value), static_cast<DWORD>(Value >> 32)};
}

uint64_t FromFileTime(const FILETIME& Time) { return uint64_t(Time.dwHighDateTime) << 32 | Time.dwLowDateTime; }

// VERSION.DLL is not a known DLL everywhere: it is loaded from the system directory on first use.
struct TVersionFunctions {
  using TGetSize = DWORD(WINAPI*)(LPCSTR, LPDWORD);
  using TGetInfo = BOOL(WINAPI*)(LPCSTR, DWORD, DWORD, LPVOID);
  using TQueryValue = BOOL(WINAPI*)(LPCVOID, LPCSTR, LPVOID*, PUINT);
  TGetSize GetSize = SystemProc<TGetSize>("version.dll", "GetFileVersionInfoSizeA");
  TGetInfo GetInfo = SystemProc<TGetInfo>("version.dll", "GetFileVersionInfoA");
  TQueryValue QueryValue = SystemProc<TQueryValue>("version.dll", "VerQueryValueA");
  bool Available() const { return GetSize && GetInfo && QueryValue; }
};

const TVersionFunctions& VersionFunctions() {
  static const TVersionFunctions Functions;
  return Functions;
}

}  // namespace

bool GetFileVersionRecord(const std::string& Filename, VS_FIXEDFILEINFO& Info) {
  const TVersionFunctions& Version = VersionFunctions();
  if (!Version.Available()) return false;
  DWORD Handle = 0;
  const DWORD Size = Version.GetSize(Filename.c_str(), &Handle);
  if (Size == 0) return false;
  std::vector<uint8_t> Data(Size);
  if (!Version.GetInfo(Filename.c_str(), Handle, Size, Data.data())) return false;
  void* Fixed = nullptr;
  UINT FixedSize = 0;
  if (!Version.QueryValue(Data.data(), "\\", &Fixed, &FixedSize) || !Fixed || FixedSize < sizeof Info) return false;
  // VerQueryValue returns a pointer into Data, so the record is copied out before the buffer is
  // freed on return.
  Info = *static_cast<const VS_FIXEDFILEINFO*>(Fixed);
  return true;
}

bool GetVersionNumbers(const std::string& Filename, uint32_t& VersionMS, uint32_t& VersionLS) {
  VS_FIXEDFILEINFO Info;
  if (!GetFileVersionRecord(Filename, Info)) return false;
  VersionMS = Info.dwFileVersionMS;
  VersionLS = Info.dwFileVersionLS;
  return true;
}

bool GetFileDateTime(const std::string& Filename, FILETIME& Time, bool LocalTime) {
  Time = FILETIME{0, 0};
  WIN32_FIND_DATAA Found;
  TFindHandle Find(FindFirstFileA(Filename.c_str(), &Found));
  if (!Find || (Found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
  if (!LocalTime) {
    Time = Found.ftLastWriteTime;
    return true;
  }
  return FileTimeToLocalFileTime(&Found.ftLastWriteTime, &Time) != FALSE;
}

bool GetFileDateTime(const std::string& Filename, uint64_t& Time, bool LocalTime) {
  FILETIME T;
  const bool Result = GetFileDateTime(Filename, T, LocalTime);
  // The FILETIME overload zeroes T before it searches, so Time gets a defined value even when the
  // result is false.
  Time = FromFileTime(T);
  return Result;
}

bool SetFileTimesFromLocal(HANDLE File, uint64_t LocalFileTime) {
  const FILETIME Local = ToFileTime(LocalFileTime);
  FILETIME Utc;
  return LocalFileTimeToFileTime(&Local, &Utc) && SetFileTime(File, &Utc, nullptr, &Utc);
}

}  // namespace cw
