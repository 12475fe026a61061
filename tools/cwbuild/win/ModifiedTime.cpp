// cwbuild.exe reads the file time itself: the C library's (and so std::filesystem's) keeps whole
// seconds only, and the output would differ from the native builder's.
#include "cwbuild/ModifiedTime.h"

#include <windows.h>

#include "base/Exceptions.h"

namespace cw {

TInstant ModifiedTime(const std::filesystem::path& File) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(File.c_str(), GetFileExInfoStandard, &data))
    throw Exception("cannot read the time of \"" + File.string() + "\": error " + std::to_string(GetLastError()));
  constexpr uint64_t TicksFrom1601To1970 = 116444736000000000ULL;
  const uint64_t ticks = (uint64_t(data.ftLastWriteTime.dwHighDateTime) << 32 | data.ftLastWriteTime.dwLowDateTime);
  const int64_t since1970 = static_cast<int64_t>(ticks - TicksFrom1601To1970);
  const int64_t seconds = since1970 >= 0 ? since1970 / 10000000 : -((-since1970 + 9999999) / 10000000);
  return {seconds, static_cast<uint32_t>((since1970 - seconds * 10000000) * 100)};
}

}  // namespace cw
