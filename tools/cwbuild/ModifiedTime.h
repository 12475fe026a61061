#pragma once
// When a file of the build machine was last written, to the finest part the system keeps.
#include <cstdint>
#include <filesystem>

namespace cw {

struct TInstant {
  int64_t Seconds = 0;       // since 1970-01-01 00:00:00 UTC
  uint32_t Nanoseconds = 0;  // below the second
};

// Raises Exception when the file's time cannot be read.
TInstant ModifiedTime(const std::filesystem::path& File);

}  // namespace cw
