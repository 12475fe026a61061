#pragma once
// The wizard pictures cwbuild stores when an installation brings none of its own. Both are drawn
// here in code and returned as complete 24-bit Windows bitmap files (file header included).
#include <cstdint>
#include <vector>

namespace cw {

constexpr int DefaultWizardImageWidth = 164, DefaultWizardImageHeight = 314;
constexpr int DefaultWizardSmallImageWidth = 55, DefaultWizardSmallImageHeight = 55;

// The large picture at the left of the Welcome and Finished pages: a package and a disc on a
// blue to teal gradient.
std::vector<uint8_t> DefaultWizardImage();
// The small picture at the top right of the inner pages: the package and disc on white.
std::vector<uint8_t> DefaultWizardSmallImage();

}  // namespace cw
