#pragma once
// UTF-8 texts read by characters. A character is the bytes of one well-formed UTF-8 sequence
// (shortest form, no surrogate, at most U+10FFFF), or a single byte that begins none: a text that
// is not UTF-8 (bytes read from a binary file) is then read byte by byte, each byte its own value.
#include <cstdint>
#include <string>
#include <string_view>

namespace cw {

// The number of bytes of the character starting at S[I] (I < S.size()).
size_t Utf8CharLength(std::string_view S, size_t I);
// The code of the character starting at S[I] (I < S.size()).
uint32_t Utf8CharAt(std::string_view S, size_t I);
// Appends the UTF-8 form of Code; a surrogate or a code above U+10FFFF becomes U+FFFD.
void AppendUtf8(std::string& S, uint32_t Code);
std::string Utf8Of(uint32_t Code);
size_t Utf8CharCount(std::string_view S);
// The number of UTF-16 units the text takes (as Windows counts a path): two for a character
// above U+FFFF, one for every other.
size_t Utf16Length(std::string_view S);
// The byte offset of the character with the 0-based number Index; S.size() when S has fewer.
size_t Utf8ByteOffset(std::string_view S, size_t Index);
// Every byte belongs to a well-formed sequence.
bool IsValidUTF8(std::string_view S);

}  // namespace cw
