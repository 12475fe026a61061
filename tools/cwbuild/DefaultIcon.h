#pragma once
// The icon a single file gets when the installation brings none: a package with an arrow
// pointing into it, drawn here in code at 16 and 32 pixels, as a complete .ico file.
#include <cstdint>
#include <vector>

namespace cw {

std::vector<uint8_t> DefaultSetupIcon();

}  // namespace cw
