/*
 * Produces FILETIME values that hold wall-clock time. SourceFileTime reads a file's modification
 * time, clamps it to SOURCE_DATE_EPOCH and hands it to LocalFileTimeOfInstant, which adds the time
 * zone's offset. ParseFileTimeText applies no offset, because its text already is wall-clock time.
 */
#include "cwbuild/FileTime.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "base/Exceptions.h"

namespace cw {

namespace {

constexpr uint64_t TicksPerSecond = 10000000;

// Days since 1970-01-01 of a proleptic Gregorian date (Howard Hinnant's days_from_civil).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Years run from March, so a leap day is the last day of its year. 1970-01-01 becomes year 1969,
  // era 4, yoe 369, doy 306, doe 135080, and 584388 + 135080 - 719468 = 0.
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
  // An empty variable counts as unset, not as malformed.
  if (!text || !*text) return false;
  char* end = nullptr;
  errno = 0;
  long long v = std::strtoll(text, &end, 10);
  if (errno != 0 || *end != '\0' || v < 0)
    throw Exception(std::string("SOURCE_DATE_EPOCH \"") + text + "\" is not a number of seconds");
  Seconds = v;
  return true;
}

}  // namespace

uint64_t LocalFileTimeOfInstant(int64_t Seconds, uint32_t Nanoseconds) {
  std::time_t t = static_cast<std::time_t>(Seconds);
  std::tm local{};
  long offset = localtime_r(&t, &local) ? local.tm_gmtoff : 0;
  int64_t localSeconds = Seconds + offset;
  // Before 1970 the product is negative; the unsigned addition wraps around to the right sum.
  return FileTimeOfUnixEpoch + static_cast<uint64_t>(localSeconds * int64_t(TicksPerSecond)) +
         Nanoseconds / 100;
}

uint64_t SourceFileTime(const std::filesystem::path& File) {
  struct stat st {};
  if (stat(File.c_str(), &st) != 0)
    throw Exception("cannot read the time of \"" + File.string() + "\": " + std::strerror(errno));
  int64_t seconds = st.st_mtim.tv_sec;
  uint32_t nanoseconds = static_cast<uint32_t>(st.st_mtim.tv_nsec);
  int64_t limit = 0;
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
  // The last %c must find nothing: 7 conversions mean the text ended after the seconds.
  if (std::sscanf(Text.c_str(), "%4d-%2u-%2u%c%2u:%2u:%2u%c", &y, &mo, &d, &sep, &h, &mi, &s, &tail) != 7)
    return false;
  // sscanf also takes short fields such as "2024-1-2 3:4:5"; the length check rejects them.
  if (Text.size() != 19 || (sep != ' ' && sep != 'T')) return false;
  // The month is checked before DaysInMonth uses it as an index.
  if (y < 1601 || mo < 1 || mo > 12 || d < 1 || d > DaysInMonth(y, mo) || h > 23 || mi > 59 || s > 59)
    return false;
  int64_t seconds = DaysFromCivil(y, mo, d) * 86400 + h * 3600 + mi * 60 + s;
  FileTime = static_cast<uint64_t>(static_cast<int64_t>(FileTimeOfUnixEpoch) + seconds * int64_t(TicksPerSecond));
  return true;
}

}  // namespace cw
