// Reading UTF-8 texts by characters: well-formed sequences are one character each, every byte
// of a damaged or foreign text one of its own.
#include "base/Utf8Text.h"

#include <gtest/gtest.h>

namespace cw {
namespace {

TEST(Utf8Text, CharactersOfWellFormedAndDamagedTexts) {
  struct { const char* Text; size_t Count; uint32_t First; size_t FirstLength; } cases[] = {
      {"a", 1, 'a', 1},
      {"Жук", 3, 0x416, 2},
      {"测试", 2, 0x6D4B, 3},
      {"😀!", 2, 0x1F600, 4},
      {"\xD0", 1, 0xD0, 1},                 // cut inside a character: the byte alone
      {"\xE6\xB5" "a", 3, 0xE6, 1},
      {"\xC0\xAF", 2, 0xC0, 1},             // an overlong '/' is two bytes, not a '/'
      {"\xED\xA0\x80", 3, 0xED, 1},         // a surrogate
      {"\xCF\xF0\xE8", 3, 0xCF, 1},         // code page 1251 text
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8CharCount(c.Text), c.Count) << c.Text;
    EXPECT_EQ(Utf8CharAt(c.Text, 0), c.First) << c.Text;
    EXPECT_EQ(Utf8CharLength(c.Text, 0), c.FirstLength) << c.Text;
  }
  EXPECT_EQ(Utf8ByteOffset("Жук", 2), 4u);
  EXPECT_EQ(Utf8ByteOffset("Жук", 9), 6u);
}

TEST(Utf8Text, CodesBecomeTheirUTF8OrTheReplacementCharacter) {
  struct { uint32_t Code; const char* Utf8; } cases[] = {
      {0x41, "A"}, {0x7FF, "\xDF\xBF"}, {0x800, "\xE0\xA0\x80"}, {0x1F600, "😀"}, {0x10FFFF, "\xF4\x8F\xBF\xBF"},
      {0xD800, "\xEF\xBF\xBD"}, {0x110000, "\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8Of(c.Code), c.Utf8) << c.Code;
}

}  // namespace
}  // namespace cw
