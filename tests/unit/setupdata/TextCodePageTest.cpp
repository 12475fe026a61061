/*
 * Pins down how setup texts are matched to the code page of the process that shows them. A verdict
 * compares the code page recorded in the data with that of the process and looks at the bytes of
 * the texts; another function names the code page to convert from, and the conversions then
 * rewrite header, entry and message texts as UTF-8. The larger tests follow that path: check,
 * convert the header, convert the entries, check again. Message texts live in a global table,
 * which has to be loaded and have a language selected before it is converted.
 */
#include "setupdata/TextCodePage.h"

#include <gtest/gtest.h>

#include "setupdata/IconvAnsiDecoder.h"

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

// Sets the two things the verdict cases vary: the recorded code page and one header text. The
// tests add further entries to the result where they need them.
TSetupData DataWith(int32_t CodePage, const std::string& ProductName) {
  TSetupData d;
  d.WindowFontSettings.TextCodePage = CodePage;
  d.InstallHeader.ProductName = ProductName;
  return d;
}

// Corrupt means the texts break the code page they claim: CF F0 EE is not UTF-8, because F0 cannot
// follow the lead byte CF. WrongCodePage means the texts may be sound, but this process would
// misread them. Plain ASCII passes under a mismatch, and a recorded 0 is accepted even with
// non-ASCII bytes.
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

// Byte E9 before a brace is not valid UTF-8, nor is FF anywhere, yet the verdict stays Usable,
// since a license document and a binary registry value are not judged as text. The same kind of
// bytes in a directory name turns the whole data Corrupt, so one bad entry is enough.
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

// The result is the code page to convert from, with 0 for nothing to do. In these cases it is
// non-zero just when the process runs in UTF-8 and the data does not; a recorded 0 first stands
// for the system's code page, so 0 on a 1252 system gives 1252.
TEST(TextCodePageTest, WhichDataAProcessConverts) {
  struct { int32_t Written; uint32_t Process, System, From; } cases[] = {
      {1251, UTF8CodePage, 1252, 1251},        // ANSI data shown by a UTF-8 process
      {0, UTF8CodePage, 1252, 1252},           // older data: the system's code page
      {0, UTF8CodePage, UTF8CodePage, 0},      // a system whose code page is UTF-8 already
      {UTF8CodePage, UTF8CodePage, 1252, 0},
      {1251, 1251, 1251, 0},                   // an ANSI process reads its own code page as it is
      {1251, 1252, 1252, 0},                   // ... and refuses another (CheckTextCodePage)
      {UTF8CodePage, 1252, 1252, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CodePageToConvert(c.Written, c.Process, c.System), c.From) << c.Written << " " << c.Process;
}

TEST(TextCodePageTest, AnsiDataBecomesUTF8ThatAUTF8ProcessCanUse) {
  const test::TIconvAnsiDecoder decoder;
  TSetupData d = DataWith(1251, "\xCF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xE0");  // "Программа"
  d.InstallHeader.LicenseDoc = "\xD1\xEE\xE3\xEB\xE0\xF1\xE8\xE5";      // plain text: "Согласие"
  d.InstallHeader.PreInstallDoc = "{\\rtf1\\ansicpg1251 \\'cf}";            // names its own code page
  TRegistryItem value, binary;
  value.ValueData = "\xC4\xE0";  // "Да"
  // Holds the same two bytes as the text value above, so the type alone decides: the text becomes
  // "Да" and the binary value keeps C4 E0.
  binary.Typ = vtBinary;
  binary.ValueData = "\xC4\xE0";
  d.ItemLists.Registry = {value, binary};
  TDirItem dir;
  dir.Name = "{app}\\\xC4\xE0\xED\xED\xFB\xE5";  // "Данные"
  d.ItemLists.Dirs.push_back(dir);
  ASSERT_EQ(CheckTextCodePage(d, UTF8CodePage), TTextCodePageVerdict::WrongCodePage);

  ASSERT_TRUE(ConvertHeaderTexts(d, 1251, decoder));
  ASSERT_TRUE(ConvertEntryTexts(d, 1251, decoder));
  EXPECT_EQ(d.InstallHeader.ProductName, "Программа");
  EXPECT_EQ(d.InstallHeader.LicenseDoc, "Согласие");
  EXPECT_EQ(d.InstallHeader.PreInstallDoc, "{\\rtf1\\ansicpg1251 \\'cf}");
  EXPECT_EQ(d.ItemLists.Registry[0].ValueData, "Да");
  EXPECT_EQ(d.ItemLists.Registry[1].ValueData, "\xC4\xE0");
  EXPECT_EQ(d.ItemLists.Dirs[0].Name, "{app}\\Данные");
  EXPECT_EQ(d.WindowFontSettings.TextCodePage, UTF8CodePage);
  EXPECT_EQ(CheckTextCodePage(d, UTF8CodePage), TTextCodePageVerdict::Usable);
}

TEST(TextCodePageTest, AByteItsCodePageLeavesUndefinedIsDamage) {
  const test::TIconvAnsiDecoder decoder;
  TSetupData d = DataWith(932, "\x81");  // a lead byte without its second byte
  EXPECT_FALSE(ConvertHeaderTexts(d, 932, decoder));
  // Starts from fresh data, so nothing the failed conversion left behind can affect the case that
  // must succeed.
  d = DataWith(932, "\x83\x65\x83\x58\x83\x67");  // "テスト"
  EXPECT_TRUE(ConvertHeaderTexts(d, 932, decoder));
  EXPECT_EQ(d.InstallHeader.ProductName, "テスト");
}

TEST(TextCodePageTest, ConvertedMessagesAreWhatTheUninstallerReceives) {
  const test::TIconvAnsiDecoder decoder;
  // Fills a text for the whole message count, so that indexing by a message identifier stays in
  // range; ru is a copy that differs in one message and one custom message.
  TMessageLanguage en{"en", "English", 0x0409, std::vector<std::string>(SetupMessageCount, "ASCII"), {}, {}, {}, {}};
  TMessageLanguage ru = en;
  ru.Name = "ru";
  ru.Texts[msgSetupAppTitle] = "\xD3\xF1\xF2\xE0\xED\xEE\xE2\xEA\xE0";  // "Установка"
  ru.CustomMessages = {{"Run", "\xD3\xF1"}};                                  // "Ус"
  LoadMessageTableFromData(BuildMessagesData({en, ru}));
  SelectMessageLanguage(1);
  ASSERT_TRUE(ConvertMessageTexts(MessageTable, 1251, decoder));
  EXPECT_EQ(MessageTable[msgSetupAppTitle], "Установка");  // the active language's, converted
  EXPECT_EQ(*FindCustomMessage("Run"), "Ус");
  // Reloading from the raw bytes shows that the conversion rewrote them too and not just the texts
  // in use. They are copied first because loading fills the same global table they come from.
  const std::vector<uint8_t> raw = MessageTable.RawData;
  LoadMessageTableFromData(raw);
  SelectMessageLanguage(1);
  EXPECT_EQ(MessageTable[msgSetupAppTitle], "Установка");
  FreeMessageTable();
}

}  // namespace
}  // namespace cw
