#include "cwbuild/ModifiedTime.h"

#include <chrono>

#include "base/Exceptions.h"

namespace cw {

TInstant ModifiedTime(const std::filesystem::path& File) {
  std::error_code ec;
  const auto written = std::filesystem::last_write_time(File, ec);
  if (ec) throw Exception("cannot read the time of \"" + File.string() + "\": " + ec.message());
  const auto since1970 = std::chrono::file_clock::to_sys(written).time_since_epoch();
  const auto whole = std::chrono::floor<std::chrono::seconds>(since1970);
  return {whole.count(),
          static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(since1970 - whole).count())};
}

}  // namespace cw
