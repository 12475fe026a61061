/*
 * Hashes the ident byte by byte and puts the result, in fixed width, behind a prefix chosen by
 * PerUser.
 */
#include "install/RunMutexName.h"

#include <cstdint>

namespace cw {

std::string RunMutexName(const std::string& ProductIdent, bool PerUser) {
  uint64_t Hash = 14695981039346656037ull;
  for (unsigned char C : ProductIdent) {
    Hash ^= C;
    Hash *= 1099511628211ull;
  }
  static const char Digits[] = "0123456789ABCDEF";
  std::string Text(16, '0');
  // Filled from the last digit backwards; unused places keep their '0'.
  for (int I = 15; I >= 0; --I, Hash >>= 4) Text[static_cast<size_t>(I)] = Digits[Hash & 0xF];
  return std::string(PerUser ? "Local\\" : "Global\\") + "CobaltwiseSetupRun-" + Text;
}

}  // namespace cw
