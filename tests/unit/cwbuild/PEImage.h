#pragma once
// Small PE images with a version resource, for the tests: DOS header, PE headers, one
// resource section holding the three-level resource directory and a VS_VERSIONINFO.
#include <cstdint>
#include <string>

namespace cw::test {

struct TPEImageSpec {
  bool PE32Plus = false;
  uint32_t ResourceType = 16;  // RT_VERSION
  uint32_t Signature = 0xFEEF04BD;
  uint32_t VersionMS = 0x00020005;  // 2.5
  uint32_t VersionLS = 0x00030007;  // .3.7
};

std::string MakePEImage(const TPEImageSpec& Desc);

}  // namespace cw::test
