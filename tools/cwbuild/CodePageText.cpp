// The texts and tests both code page conversions share.
#include "cwbuild/CodePage.h"

#include <cstdio>

namespace cw {

bool IsAsciiText(const std::string& Text) {
  for (char c : Text)
    if (static_cast<uint8_t>(c) >= 0x80) return false;
  return true;
}

std::string UnwritableCharacterText(uint32_t CodePoint, int CodePageNumber) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(CodePoint));
  return std::string("character ") + hex + " cannot be written in code page " + std::to_string(CodePageNumber);
}

}  // namespace cw
