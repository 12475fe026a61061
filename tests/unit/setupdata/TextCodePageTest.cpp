#include "setupdata/TextCodePage.h"

#include <gtest/gtest.h>

namespace cw {
namespace {

TEST(TextCodePageTest, ValidUTF8) {
  struct { const char* Text; bool Valid; } cases[] = {
      {"plain", true},
      {"\xD0\x9F\xD1\x80\xD0\xBE", true},          // Cyrillic
      {"\xE6\xB5\x8B\xE8\xAF\x95", true},          // CJK
      {"\xF0\x9F\x98\x80", true},                  // an emoji, four bytes
      {"\xD0", false},                             // cut inside a character
      {"\xE6\xB5", false},
      {"\x80", false},                             // a continuation byte alone
      {"\xC0\xAF", false},                         // an overlong '/'
      {"\xE0\x80\xAF", false},
      {"\xED\xA0\x80", false},                     // a surrogate
      {"\xF4\x90\x80\x80", false},                 // above U+10FFFF
      {"\xD3\xF1\xF2\xE0\xED\xEE\xE2\xEA\xE0", false},  // code page 1251 text
  };
  for (const auto& c : cases) EXPECT_EQ(IsValidUTF8(c.Text), c.Valid) << c.Text;
}

TSetupData DataWith(int32_t CodePage, const std::string& ProductName) {
  TSetupData d;
  d.WindowFontSettings.TextCodePage = CodePage;
  d.InstallHeader.ProductName = ProductName;
  return d;
}

TEST(TextCodePageTest, Verdicts) {
  using V = TTextCodePageVerdict;
  const std::string cyrillicUtf8 = "\xD0\x9F\xD1\x80\xD0\xBE", cyrillic1251 = "\xCF\xF0\xEE";
  struct { int32_t Written; std::string Text; uint32_t Process; V Verdict; } cases[] = {
      {UTF8CodePage, cyrillicUtf8, UTF8CodePage, V::Usable},
      {UTF8CodePage, cyrillic1251, UTF8CodePage, V::Corrupt},
      {UTF8CodePage, cyrillicUtf8, 1252, V::WrongCodePage},  // a system without UTF-8 support
      {UTF8CodePage, "Sample", 1252, V::Usable},             // ASCII reads alike everywhere
      {1251, cyrillic1251, 1251, V::Usable},
      {1251, cyrillic1251, UTF8CodePage, V::WrongCodePage},
      {1251, "Sample", UTF8CodePage, V::Usable},
      {0, cyrillic1251, UTF8CodePage, V::Usable},            // not recorded: as it always ran
  };
  for (const auto& c : cases)
    EXPECT_EQ(CheckTextCodePage(DataWith(c.Written, c.Text), c.Process), c.Verdict) << c.Written << " " << c.Process;
}

TEST(TextCodePageTest, EntryTextsAreCheckedButDocumentsAndBinaryDataAreBytes) {
  TSetupData d = DataWith(UTF8CodePage, "Sample");
  d.InstallHeader.LicenseDoc = "{\\rtf1 \xE9}";
  TRegistryItem binary;
  binary.Typ = vtBinary;
  binary.ValueData = "\xFF\x00\x80";
  d.ItemLists.Registry.push_back(binary);
  EXPECT_EQ(CheckTextCodePage(d, UTF8CodePage), TTextCodePageVerdict::Usable);
  TDirItem dir;
  dir.Name = "{app}\\\xCF\xF0\xEE";
  d.ItemLists.Dirs.push_back(dir);
  EXPECT_EQ(CheckTextCodePage(d, UTF8CodePage), TTextCodePageVerdict::Corrupt);
}

}  // namespace
}  // namespace cw
