#pragma once
// Whether a program file carries a signature: its headers point to a certificate table. The
// builder checks what a sign command left, setup whether the uninstaller it places is signed.
#include <cstdint>
#include <vector>

#include "base/Stream.h"

namespace cw {

// The start of File in which its headers are looked for (ImageHeadSize bytes, or all of a
// smaller file).
std::vector<uint8_t> ReadImageHead(TStream& File);

// Reads the start of File; false as well when it is no PE image.
bool ProgramIsSigned(TStream& File);

}  // namespace cw
