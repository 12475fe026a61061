/*
 * Decodes, measures and encodes UTF-8 text one character at a time. DecodeSequence alone decides
 * what is well formed; the length and code functions fall back to a single byte where it finds
 * nothing, and the counting functions step through the text with them. Since each step covers at
 * least one byte, those loops end on malformed text too.
 */
#include "base/Utf8Text.h"

namespace cw {

namespace {

// The length and code of the well-formed sequence at S[I]; length 0 when there is none.
size_t DecodeSequence(std::string_view S, size_t I, uint32_t& Code) {
  const auto b = static_cast<uint8_t>(S[I]);
  if (b < 0x80) {
    Code = b;
    return 1;
  }
  size_t extra;
  uint32_t least;
  // C0 and C1 could only begin overlong forms, and F5 upwards only codes above U+10FFFF, so
  // neither is accepted as a lead byte.
  if (b >= 0xC2 && b <= 0xDF) { extra = 1; Code = b & 0x1F; least = 0x80; }
  else if (b >= 0xE0 && b <= 0xEF) { extra = 2; Code = b & 0x0F; least = 0x800; }
  else if (b >= 0xF0 && b <= 0xF4) { extra = 3; Code = b & 0x07; least = 0x10000; }
  else return 0;
  // A sequence cut off by the end of the text counts as malformed.
  if (S.size() - I <= extra) return 0;
  for (size_t k = 1; k <= extra; ++k) {
    const auto c = static_cast<uint8_t>(S[I + k]);
    if ((c & 0xC0) != 0x80) return 0;
    Code = Code << 6 | (c & 0x3F);
  }
  // least catches overlong forms: E0 80 80 decodes to 0, below 0x800.
  if (Code < least || Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF)) return 0;
  return extra + 1;
}

}  // namespace

size_t Utf8CharLength(std::string_view S, size_t I) {
  uint32_t code;
  const size_t n = DecodeSequence(S, I, code);
  return n ? n : 1;
}

uint32_t Utf8CharAt(std::string_view S, size_t I) {
  uint32_t code;
  // A lone byte E9 yields 0xE9, the same value as the well-formed pair C3 A9.
  return DecodeSequence(S, I, code) ? code : static_cast<uint8_t>(S[I]);
}

void AppendUtf8(std::string& S, uint32_t Code) {
  if (Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF)) Code = 0xFFFD;
  if (Code < 0x80) {
    S += static_cast<char>(Code);
  } else if (Code < 0x800) {
    // For U+00E9 the top bits give C3 and the low six bits A9.
    S += static_cast<char>(0xC0 | Code >> 6);
    S += static_cast<char>(0x80 | (Code & 0x3F));
  } else if (Code < 0x10000) {
    S += static_cast<char>(0xE0 | Code >> 12);
    S += static_cast<char>(0x80 | (Code >> 6 & 0x3F));
    S += static_cast<char>(0x80 | (Code & 0x3F));
  } else {
    S += static_cast<char>(0xF0 | Code >> 18);
    S += static_cast<char>(0x80 | (Code >> 12 & 0x3F));
    S += static_cast<char>(0x80 | (Code >> 6 & 0x3F));
    S += static_cast<char>(0x80 | (Code & 0x3F));
  }
}

std::string Utf8Of(uint32_t Code) {
  std::string s;
  AppendUtf8(s, Code);
  return s;
}

size_t Utf8CharCount(std::string_view S) {
  size_t count = 0;
  for (size_t i = 0; i < S.size(); i += Utf8CharLength(S, i)) ++count;
  return count;
}

size_t Utf16Length(std::string_view S) {
  size_t units = 0;
  for (size_t i = 0; i < S.size(); i += Utf8CharLength(S, i)) units += Utf8CharAt(S, i) > 0xFFFF ? 2 : 1;
  return units;
}

size_t Utf8ByteOffset(std::string_view S, size_t Index) {
  size_t i = 0;
  // Stops at the end of S, so an Index that is too large yields S.size().
  for (; i < S.size() && Index > 0; --Index) i += Utf8CharLength(S, i);
  return i;
}

bool IsValidUTF8(std::string_view S) {
  uint32_t code;
  for (size_t i = 0; i < S.size();) {
    const size_t n = DecodeSequence(S, i, code);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

}  // namespace cw
