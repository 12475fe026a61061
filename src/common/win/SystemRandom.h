#pragma once
// The system's cryptographic random source, for names nobody may guess. Needs nothing of the
// C++ library, so the loader uses it too.
#include <cstdint>

namespace cw {

// Fills Buffer from RtlGenRandom (Windows XP and later), else from the CryptoAPI (NT 4.0, later
// Windows 95 releases); false when the system has neither.
bool SystemRandom(void* Buffer, uint32_t Size);

}  // namespace cw
