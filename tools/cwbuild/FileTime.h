#pragma once
// Time stamps of installed files: Windows FILETIME values (100-nanosecond intervals since
// 1601-01-01) that the setup runtime takes as local time.
#include <cstdint>
#include <filesystem>
#include <string>

namespace cw {

// The FILETIME of 1970-01-01 00:00:00.
constexpr uint64_t FileTimeOfUnixEpoch = 116444736000000000ULL;

// The wall-clock time of the build machine's time zone at the instant Seconds (since 1970,
// UTC) + Nanoseconds, as a FILETIME.
uint64_t LocalFileTimeOfInstant(int64_t Seconds, uint32_t Nanoseconds);

// The modification time of a file as LocalFileTimeOfInstant gives it. When the environment
// variable SOURCE_DATE_EPOCH holds a number of seconds, later times are clamped to it (for
// reproducible output; set TZ as well to make it independent of the machine). Raises
// Exception when the file's time cannot be read or SOURCE_DATE_EPOCH is malformed.
uint64_t SourceFileTime(const std::filesystem::path& File);

// "YYYY-MM-DD HH:MM:SS" (or "YYYY-MM-DDTHH:MM:SS") as the FILETIME of that wall-clock time;
// false when malformed or out of range.
bool ParseFileTimeText(const std::string& Text, uint64_t& FileTime);

}  // namespace cw
