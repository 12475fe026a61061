/*
 * Produces local wall-clock FILETIME values, either from a file's modification time or from text
 * in the description. A file's time is first limited by SOURCE_DATE_EPOCH, then shifted by the
 * zone's offset at that instant; text is already wall-clock time and gets neither step.
 */
#include "cwbuild/FileTime.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "base/Exceptions.h"
#include "cwbuild/ModifiedTime.h"

namespace cw {

namespace {

constexpr uint64_t TicksPerSecond = 10000000;

// Days since 1970-01-01 of a proleptic Gregorian date (Howard Hinnant's days_from_civil).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Years start in March here, so the leap day comes last: 2024-02-29 is day 365, counted from 0,
  // of year 2023.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

unsigned DaysInMonth(int y, unsigned m) {
  static const unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return m == 2 && leap ? 29 : days[m - 1];
}

bool SourceDateEpoch(int64_t& Seconds) {
  const char* text = std::getenv("SOURCE_DATE_EPOCH");
  if (!text || !*text) return false;
  char* end = nullptr;
  errno = 0;
  long long v = std::strtoll(text, &end, 10);
  // Trailing characters, negative numbers and overflow are all refused.
  if (errno != 0 || *end != '\0' || v < 0)
    throw Exception(std::string("SOURCE_DATE_EPOCH \"") + text + "\" is not a number of seconds");
  Seconds = v;
  return true;
}

// Seconds the build machine's wall clock is ahead of UTC at instant T.
int64_t LocalOffset(std::time_t T) {
  std::tm local{};
#ifdef _WIN32
  if (localtime_s(&local, &T) != 0) return 0;
#else
  if (!localtime_r(&T, &local)) return 0;
#endif
  // Reads the local fields as if they were UTC; the difference is the offset, 7200 at two hours
  // ahead.
  const int64_t wall = DaysFromCivil(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                                     static_cast<unsigned>(local.tm_mday)) * 86400 +
                       local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
  return wall - static_cast<int64_t>(T);
}

}  // namespace

uint64_t LocalFileTimeOfInstant(int64_t Seconds, uint32_t Nanoseconds) {
  int64_t localSeconds = Seconds + LocalOffset(static_cast<std::time_t>(Seconds));
  // Before 1970 the product is negative; its unsigned form wraps, and the sum comes out right.
  return FileTimeOfUnixEpoch + static_cast<uint64_t>(localSeconds * int64_t(TicksPerSecond)) +
         Nanoseconds / 100;
}

uint64_t SourceFileTime(const std::filesystem::path& File) {
  const TInstant written = ModifiedTime(File);
  int64_t seconds = written.Seconds;
  uint32_t nanoseconds = written.Nanoseconds;
  int64_t limit = 0;
  // An equal second is clamped too, which drops its fraction.
  if (SourceDateEpoch(limit) && seconds >= limit) {
    seconds = limit;
    nanoseconds = 0;
  }
  return LocalFileTimeOfInstant(seconds, nanoseconds);
}

bool ParseFileTimeText(const std::string& Text, uint64_t& FileTime) {
  int y = 0;
  unsigned mo = 0, d = 0, h = 0, mi = 0, s = 0;
  char sep = 0, tail = 0;
  // An eighth conversion would mean trailing text.
  if (std::sscanf(Text.c_str(), "%4d-%2u-%2u%c%2u:%2u:%2u%c", &y, &mo, &d, &sep, &h, &mi, &s, &tail) != 7)
    return false;
  // The length refuses unpadded fields such as "2024-1-5 10:00:00", 17 characters.
  if (Text.size() != 19 || (sep != ' ' && sep != 'T')) return false;
  if (y < 1601 || mo < 1 || mo > 12 || d < 1 || d > DaysInMonth(y, mo) || h > 23 || mi > 59 || s > 59)
    return false;
  int64_t seconds = DaysFromCivil(y, mo, d) * 86400 + h * 3600 + mi * 60 + s;
  FileTime = static_cast<uint64_t>(static_cast<int64_t>(FileTimeOfUnixEpoch) + seconds * int64_t(TicksPerSecond));
  return true;
}

}  // namespace cw
