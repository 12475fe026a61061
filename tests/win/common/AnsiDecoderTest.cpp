// The system's code page tables turn ANSI texts into UTF-8, and the system's ANSI code page is
// found also where the process's own is UTF-8.
#include "common/win/AnsiDecoder.h"

#include <gtest/gtest.h>

namespace cw {
namespace {

TEST(AnsiDecoder, SystemTablesTurnAnsiTextsIntoUTF8) {
  const TWinAnsiDecoder decoder;
  struct { uint32_t CodePage; std::string Text; bool Converts; std::string Utf8; } cases[] = {
      {1251, "\xCF\xF0\xE8\xEB\xEE\xE6\xE5\xED\xE8\xE5", true, "Приложение"},
      {1253, "\xC1\xE8\xDE\xED\xE1", true, "Αθήνα"},
      {932, "\x83\x65\x83\x58\x83\x67", true, "テスト"},
      {1252, "", true, ""},
      {932, "\x83", false, ""},  // a lead byte without its second byte
  };
  for (const auto& c : cases) {
    std::string out;
    EXPECT_EQ(decoder.ToUTF8(c.CodePage, c.Text, out), c.Converts) << c.CodePage;
    if (c.Converts) {
      EXPECT_EQ(out, c.Utf8) << c.CodePage;
    }
  }
  EXPECT_TRUE(decoder.Knows(1251));
  EXPECT_FALSE(decoder.Knows(65001));  // UTF-8 is no ANSI code page to convert from
  EXPECT_FALSE(decoder.Knows(4321));
}

TEST(AnsiDecoder, TheSystemCodePageIsTheLocalesAnsiOne) {
  EXPECT_EQ(SystemAnsiCodePage(), 1252u);  // the test prefix runs in an English locale
}

}  // namespace
}  // namespace cw
