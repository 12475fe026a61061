#pragma once
// The file version of a Windows program or library, read from the VS_FIXEDFILEINFO of its
// version resource, the way the platform's version functions report it.
#include <cstdint>
#include <optional>

#include "base/Stream.h"

namespace cw {

struct TFileVersion {
  uint32_t VersionMS = 0;  // dwFileVersionMS: major << 16 | minor
  uint32_t VersionLS = 0;  // dwFileVersionLS: release << 16 | build
};

// Nothing when the file is not a PE image, has no version resource or is malformed; never
// raises for bad contents (only a failing stream can raise).
std::optional<TFileVersion> ReadPEFileVersion(TStream& File);

}  // namespace cw
