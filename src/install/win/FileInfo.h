#pragma once
// What the install engine reads of a file: the version of its version resource and its time
// stamp; and the setting of an installed file's time stamps.
#include <windows.h>

#include <cstdint>
#include <string>

namespace cw {

// The fixed version record (VS_FIXEDFILEINFO) of the root block of the file's version resource.
bool GetFileVersionRecord(const std::string& Filename, VS_FIXEDFILEINFO& Info);
// Its file version; false when the file has no version resource.
bool GetVersionNumbers(const std::string& Filename, uint32_t& VersionMS, uint32_t& VersionLS);

// The last-write time of the file found under that name (not a directory), in UTC or converted
// to local time; false (and a zero time) when nothing is found.
bool GetFileDateTime(const std::string& Filename, FILETIME& Time, bool LocalTime = true);
// The same as a 64-bit FILETIME value.
bool GetFileDateTime(const std::string& Filename, uint64_t& Time, bool LocalTime = true);

// Sets the creation and last-write times of the open file to LocalFileTime (a local FILETIME)
// converted to UTC; the last-access time stays.
bool SetFileTimesFromLocal(HANDLE File, uint64_t LocalFileTime);

}  // namespace cw
