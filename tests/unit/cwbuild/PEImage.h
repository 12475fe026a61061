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

// MakePEImage({}) with the alignments a linker writes: a stand-in for the loader and the other
// programs a build carries.
std::string MakeProgramImage();

// The image as a signing tool leaves it: padded to a multiple of 8, with a certificate table
// of Table's bytes (after its 8-byte header) at the end, which the security directory points to.
std::string WithCertificateTable(std::string Image, const std::string& Table);

}  // namespace cw::test
