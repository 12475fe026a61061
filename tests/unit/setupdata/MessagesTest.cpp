/*
 * Builds messages data in memory, changes or damages it, loads it into the global MessageTable and
 * checks what the table then holds. Two layouts are covered: the older one, with a table of text
 * lengths and one language, and the newer one, which stores several languages with named texts.
 * Data goes in either wrapped in a checked block through a stream or directly from memory. The
 * reseal helpers renew sizes or checksums after a change, so that a case reaches the check it is
 * meant for and does not stop at an earlier one.
 */
#include "setupdata/Messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "BlockFixtures.h"
#include "base/Exceptions.h"
#include "setupdata/BlockReader.h"

namespace cw {
namespace {

using test::TBytes;

// Offsets in the older layout, from the start of the data: a 64-byte tag, six 4-byte fields, then
// 182 two-byte lengths. These take 364 bytes, so the texts start at 88 + 364 = 452. The newer
// layout shares the first three fields, but its header ends at 80 and holds the body's CRC at 76.
constexpr size_t CountAt = 64, TextBytesAt = 68, ComplementAt = 72, ReservedAt = 76,
                 LengthsCRCAt = 80, TextsCRCAt = 84, LengthsAt = 88, TextsAt = 452;

std::vector<std::string> SampleTexts() {
  std::vector<std::string> texts;
  for (int i = 0; i < LegacyMessageCount; ++i)
    texts.push_back(std::string("Text of ") + SetupMessageNames[i] + " %1.");
  // Stored lengths count the closing zero byte, so even an empty text takes one byte.
  texts[msgAboutSetupMenuItem] = "";                       // stored length 1
  // All 7 characters and the closing zero are stored, length 8, but the text reads back as "< Ba".
  // A loader that advanced by the visible text instead of the stored length would misplace the
  // texts that follow.
  texts[msgButtonBack] = std::string("< Ba\0ck", 7);       // ends at the zero byte
  texts[msgButtonBrowse] = "Browse after the embedded zero";
  return texts;
}

// Lengths are little-endian and signed, so the bytes FD FF read as -3.
int16_t LengthOf(const TBytes& Data, int Message) {
  return static_cast<int16_t>(Data[LengthsAt + 2 * Message] | Data[LengthsAt + 2 * Message + 1] << 8);
}

void SetLength(TBytes& Data, int Message, int16_t Length) {
  Data[LengthsAt + 2 * Message] = static_cast<uint8_t>(Length);
  // Converting to unsigned before the shift gives a negative length its plain two's complement
  // bytes: -3 is stored as FD FF.
  Data[LengthsAt + 2 * Message + 1] = static_cast<uint8_t>(static_cast<uint16_t>(Length) >> 8);
}

// Keeps the size and its complement in agreement, so a wrong size is judged by its range and not
// by the complement. TextBytes is the size of the whole data, header included.
void SetTextBytes(TBytes& Data, uint32_t TextBytes) {
  test::PutLE32At(Data, TextBytesAt, TextBytes);
  test::PutLE32At(Data, ComplementAt, ~TextBytes);
}

// Recomputes both CRCs the way a correct writer would, so that only the intended fault stays.
void Reseal(TBytes& Data) {
  test::PutLE32At(Data, LengthsCRCAt, CRC32Of(Data.data() + LengthsAt, TextsAt - LengthsAt));
  // The texts' CRC leaves out the reserved bytes. A reserved size of 100000 puts pos past the end,
  // so the loop does not run and the CRC of no bytes, 0, is stored.
  size_t pos = TextsAt + test::LE32At(Data, ReservedAt);
  uint32_t crc = 0xFFFFFFFFu;
  for (int i = 0; i < LegacyMessageCount && pos < Data.size(); ++i) {
    const int16_t length = LengthOf(Data, i);
    // A zero or negative length adds no bytes; converted to size_t below, a negative one would
    // turn into a huge count.
    if (length <= 0) continue;
    // A length that reaches beyond the data is cut at its end, so sealing an overlong last text
    // does not read outside the buffer.
    const size_t n = std::min<size_t>(length, Data.size() - pos);
    crc = CRC32Continue(crc, Data.data() + pos, n);
    pos += n;
  }
  // The running CRC starts from all ones and is inverted once, after the last piece.
  test::PutLE32At(Data, TextsCRCAt, ~crc);
}

TBytes Block(const TBytes& Data, bool Compressed = true) {
  return test::WrapBlock(Compressed ? test::ZlibCompress(Data) : Data, Compressed);
}

void LoadFrom(const TBytes& File, int64_t Offset = 0) {
  TMemoryStream stream(File);
  LoadMessageTable(stream, Offset);
}

// MessageTable is global, so it is emptied after each test and no test sees the texts of the one
// before.
class Messages : public ::testing::Test {
protected:
  void TearDown() override { FreeMessageTable(); }
  void LoadSample() { LoadFrom(Block(BuildLegacyMessagesData(SampleTexts()))); }
};

TEST_F(Messages, LoadsEveryTextAndKeepsTheRawData) {
  const std::vector<std::string> texts = SampleTexts();
  const TBytes data = BuildLegacyMessagesData(texts);
  EXPECT_EQ(LengthOf(data, msgAboutSetupMenuItem), 1);
  EXPECT_EQ(LengthOf(data, msgButtonBack), 8);
  EXPECT_EQ(test::LE32At(data, ReservedAt), 0u);
  EXPECT_EQ(test::LE32At(data, TextBytesAt), data.size());

  // The same data must load alike from a compressed and a stored block.
  for (bool compressed : {true, false}) {
    TBytes file(1000, 0x55);  // the block need not start the file
    const TBytes block = Block(data, compressed);
    file.insert(file.end(), block.begin(), block.end());
    LoadFrom(file, 1000);
    for (int i = 0; i < LegacyMessageCount; ++i) {
      const std::string expected = i == msgButtonBack ? "< Ba" : texts[i];
      ASSERT_EQ(MessageTable[static_cast<TSetupMessageID>(i)], expected) << SetupMessageNames[i];
    }
    // Messages the older data cannot hold take their English defaults.
    EXPECT_EQ(MessageTable[msgSelectLanguageTitle], AddedMessageDefault(msgSelectLanguageTitle));
    EXPECT_EQ(ActiveMessageLanguage().Name, DefaultLanguageName);
    EXPECT_EQ(MessageTable.RawData, data);
    EXPECT_EQ(ActiveLanguageMessagesData(), data);  // the uninstaller gets older data as it is
  }
}

TEST_F(Messages, ReservedBytesAfterTheLengthTableAreSkipped) {
  TBytes data = BuildLegacyMessagesData(SampleTexts());
  data.insert(data.begin() + TextsAt, 10, 0xCC);
  // Has to be set before Reseal, which finds the first text through this field. The size is
  // renewed as well, because the data grew by 10 bytes.
  test::PutLE32At(data, ReservedAt, 10);
  SetTextBytes(data, static_cast<uint32_t>(data.size()));
  Reseal(data);
  LoadFrom(Block(data));
  EXPECT_EQ(MessageTable[msgYesRadio], "Text of msgYesRadio %1.");
}

// One way to damage good data; Name shows up in the trace when the case fails.
struct TFault {
  const char* Name;
  std::function<void(TBytes&)> Apply;
};

// Each fault is reported with the fixed corrupted text, and leaves the table empty even when a
// good table was loaded before.
TEST_F(Messages, RejectsCorruptData) {
  // Faults that are not about a checksum but change bytes under one call Reseal, so the length or
  // range check has to find them. The CRC faults leave the old checksum in place on purpose.
  const TFault faults[] = {
      {"non-zero padding byte 63", [](TBytes& d) { d[63] = 1; }},
      {"other identification", [](TBytes& d) { d[0] = 'c'; }},
      {"181 messages", [](TBytes& d) { test::PutLE32At(d, CountAt, 181); }},
      {"183 messages", [](TBytes& d) { test::PutLE32At(d, CountAt, 183); }},
      {"size complement", [](TBytes& d) { d[ComplementAt] ^= 1; }},
      {"length table CRC", [](TBytes& d) { SetLength(d, 5, LengthOf(d, 5) - 1); }},
      {"texts CRC", [](TBytes& d) { d[TextsAt + 3] ^= 0x20; }},
      {"size below the header", [](TBytes& d) { SetTextBytes(d, 400); }},
      {"size beyond the block", [](TBytes& d) { SetTextBytes(d, static_cast<uint32_t>(d.size() + 1)); }},
      {"absurd size", [](TBytes& d) { SetTextBytes(d, 0x7FFFFFF0); }},
      {"negative size", [](TBytes& d) { SetTextBytes(d, 0xFFFFFFF0); }},
      {"negative reserved size", [](TBytes& d) { test::PutLE32At(d, ReservedAt, 0xFFFFFF00); Reseal(d); }},
      {"reserved size beyond the data", [](TBytes& d) { test::PutLE32At(d, ReservedAt, 100000); Reseal(d); }},
      {"zero length", [](TBytes& d) { SetLength(d, 7, 0); Reseal(d); }},
      {"negative length", [](TBytes& d) { SetLength(d, 7, -3); Reseal(d); }},
      {"last text beyond the data", [](TBytes& d) { SetLength(d, 181, LengthOf(d, 181) + 5); Reseal(d); }},
  };
  for (const TFault& fault : faults) {
    SCOPED_TRACE(fault.Name);
    TBytes data = BuildLegacyMessagesData(SampleTexts());
    fault.Apply(data);
    // Loaded after the damage is prepared but before the bad data is read, so the empty table
    // checked below must come from the failed load.
    LoadSample();
    ASSERT_EQ(MessageTable[msgYesRadio], "Text of msgYesRadio %1.");
    try {
      // The block is wrapped around the damaged data, so its own CRCs are right and the fault can
      // be found only by the checks on the messages data.
      LoadFrom(Block(data));
      ADD_FAILURE() << "accepted";
    } catch (const EZlibError& e) {
      ADD_FAILURE() << "zlib error escaped: " << e.what();
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), MessagesCorruptText);
    }
    EXPECT_EQ(MessageTable[msgYesRadio], "");
    EXPECT_TRUE(MessageTable.RawData.empty());
  }
}

// Damage to the block's contents is reported as corrupt setup files, while a zlib internal error
// and a read error keep their own types, so the caller can tell them apart.
TEST_F(Messages, BlockDataErrorBecomesCorruptTextButInternalAndFileErrorsPass) {
  const TBytes data = BuildLegacyMessagesData(SampleTexts());
  TBytes tampered = Block(data, false);
  tampered[12 + 4 + 4096 + 4 + 1] ^= 1;  // second chunk: only the second reader sees it
  try {
    LoadFrom(tampered);
    FAIL() << "accepted";
  } catch (const EZlibError&) {
    FAIL() << "data error escaped";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), MessagesCorruptText);
  }

  TBytes area = test::ZlibCompress(data);
  // Half a zlib stream in a block with correct CRCs: the chunks pass, but the stream runs out,
  // which zlib reports as Z_BUF_ERROR, -5.
  area.resize(area.size() / 2);
  try {
    LoadFrom(test::WrapBlock(area, true));
    FAIL() << "accepted";
  } catch (const EZlibInternalError& e) {
    EXPECT_EQ(e.Code, -5);
  }

  struct TFailingStream : TMemoryStream {
    using TMemoryStream::TMemoryStream;
    size_t Read(void* Buffer, size_t Count) override {
      // Reads that begin within the first 200 bytes still work, so the block's header is read
      // normally and the error comes up in the middle of loading.
      if (Position() > 200) throw EInOutError("Read error");
      return TMemoryStream::Read(Buffer, Count);
    }
  } failing(Block(data, false));
  EXPECT_THROW(LoadMessageTable(failing, 0), EInOutError);
}

TEST_F(Messages, FreeEmptiesTheTable) {
  LoadSample();
  // TearDown frees the table again, so a second call on an empty table has to work too.
  FreeMessageTable();
  for (const std::string& text : MessageTable.Texts) EXPECT_EQ(text, "");
  EXPECT_TRUE(MessageTable.RawData.empty());
}

TEST(MessagesData, BuildRefusesWrongCountsAndOverlongTexts) {
  std::vector<std::string> texts = SampleTexts();
  texts.pop_back();
  EXPECT_THROW(BuildLegacyMessagesData(texts), Exception);
  texts = SampleTexts();
  texts[3] = std::string(32766, 'x');  // stored length 32767: the largest that fits
  EXPECT_EQ(LengthOf(BuildLegacyMessagesData(texts), 3), 32767);
  // With the closing zero the length is now 32768, one more than a signed 16-bit field holds; it
  // would read back as -32768.
  texts[3] += 'x';
  EXPECT_THROW(BuildLegacyMessagesData(texts), Exception);
}

TEST(MessagesData, FixedTextsAndNames) {
  EXPECT_EQ(MessagesFileMissingText("C:\\Dir\\SETUP.MSG"),
            "Messages file \"C:\\Dir\\SETUP.MSG\" is missing. Please correct the problem or "
            "obtain a new copy of the program.");
  EXPECT_STREQ(MessagesCorruptText,
               "The setup files are corrupted. Please obtain a new copy of the program.");
  EXPECT_STREQ(SetupMessageNames[msgAboutSetupMenuItem], "msgAboutSetupMenuItem");
  EXPECT_STREQ(SetupMessageNames[msgYesRadio], "msgYesRadio");
  // The tags are 64 bytes wide: 27 characters, then zeros. The second copy overwrites the first
  // completely because both texts have the same length.
  TBytes tag(64, 0);
  std::memcpy(tag.data(), "Cobaltwise Messages (2.0.8)", 27);
  EXPECT_EQ(TBytes(LegacyMessagesDataTag, LegacyMessagesDataTag + 64), tag);
  std::memcpy(tag.data(), "Cobaltwise Messages (3.0.0)", 27);
  EXPECT_EQ(TBytes(MessagesDataTag, MessagesDataTag + 64), tag);
}

// ---- the messages data of several languages ----

TMessageLanguage SampleLanguage(const std::string& Name, uint32_t LanguageID) {
  TMessageLanguage language{Name, Name + " in its own words", LanguageID, std::vector<std::string>(SetupMessageCount), {}, {}, {}, {}};
  // Each text carries its language and identifier, so a text taken from the wrong language or slot
  // shows in the comparison.
  for (int i = 0; i < SetupMessageCount; ++i) language.Texts[i] = Name + ": " + SetupMessageNames[i];
  return language;
}

std::vector<TMessageLanguage> SampleLanguages() {
  TMessageLanguage en = SampleLanguage("en", 0x0409), de = SampleLanguage("de", 0x0407);
  // "Empty" exists only in the first language and has an empty text, which lets a test tell an
  // empty custom message from a missing one.
  en.CustomMessages = {{"Launch", "Start %1"}, {"Empty", ""}};
  de.CustomMessages = {{"Launch", "%1 starten"}};
  de.LicenseText = "Lizenz";
  // The length 11 keeps the zero byte and what follows it. Unlike the older layout, this one must
  // give such a text back whole.
  de.InfoAfterText = std::string("zero\0inside", 11);
  return {en, de};
}

// The body's CRC over everything after the 80-byte header, as a correct writer computes it.
void ResealLanguages(TBytes& Data) {
  // The size fields lie in the header, outside the range of the CRC, so the two lines do not
  // depend on each other's order.
  SetTextBytes(Data, static_cast<uint32_t>(Data.size()));
  test::PutLE32At(Data, 76, CRC32Of(Data.data() + 80, Data.size() - 80));
}

// Renames the first stored identifier Name to an identifier of the same length this version
// does not know, as data of a later version would carry.
void RenameIdentifier(TBytes& Data, const std::string& Name) {
  // The sample texts contain the identifiers too, so only the first match is changed; it belongs
  // to the first language, and the second keeps its identifier.
  const auto at = std::search(Data.begin(), Data.end(), Name.begin(), Name.end());
  // A failed ASSERT leaves only this helper, and the calling test goes on.
  ASSERT_NE(at, Data.end()) << Name;
  *(at + static_cast<ptrdiff_t>(Name.size()) - 1) = '~';
  ResealLanguages(Data);
}

TEST_F(Messages, LanguagesReadBackAndSwitch) {
  const std::vector<TMessageLanguage> languages = SampleLanguages();
  const TBytes data = BuildMessagesData(languages);
  LoadFrom(Block(data));
  ASSERT_EQ(MessageTable.Languages.size(), 2u);
  for (size_t l = 0; l < languages.size(); ++l) {
    const TMessageLanguage &read = MessageTable.Languages[l], &written = languages[l];
    EXPECT_EQ(read.Name, written.Name);
    EXPECT_EQ(read.DisplayName, written.DisplayName);
    EXPECT_EQ(read.LanguageID, written.LanguageID);
    EXPECT_EQ(read.Texts, written.Texts);
    EXPECT_EQ(read.CustomMessages, written.CustomMessages);
    EXPECT_EQ(read.LicenseText, written.LicenseText);
    EXPECT_EQ(read.InfoAfterText, written.InfoAfterText);
  }
  EXPECT_EQ(MessageTable[msgButtonNext], "en: msgButtonNext");  // the first is active
  // Stops the test before the null pointer would be dereferenced on the next line.
  ASSERT_NE(FindCustomMessage("Launch"), nullptr);
  EXPECT_EQ(*FindCustomMessage("Launch"), "Start %1");

  SelectMessageLanguage(1);
  EXPECT_EQ(MessageTable[msgButtonNext], "de: msgButtonNext");
  EXPECT_EQ(*FindCustomMessage("Launch"), "%1 starten");
  EXPECT_EQ(FindCustomMessage("Empty"), nullptr);  // custom messages are per language

  // The uninstaller's copy: the active language alone, without the pages it never shows.
  const TBytes own = ActiveLanguageMessagesData();
  // Loading replaces the whole table, so the language that had index 1 is now the only one and
  // active without being selected.
  LoadMessageTableFromData(own);
  ASSERT_EQ(MessageTable.Languages.size(), 1u);
  EXPECT_EQ(ActiveMessageLanguage().Name, "de");
  EXPECT_EQ(MessageTable[msgButtonNext], "de: msgButtonNext");
  EXPECT_EQ(ActiveMessageLanguage().LicenseText, "");
  EXPECT_EQ(MessageTable.RawData, own);
  EXPECT_EQ(MessagesDataSize(own.data(), own.size() + 10), own.size());
}

TEST_F(Messages, TextsAreFoundByIdentifier) {
  // A later version's message is skipped; a message this version added and the data lacks takes
  // its English default.
  TBytes data = BuildMessagesData(SampleLanguages());
  RenameIdentifier(data, "msgSelectLanguageTitle");
  LoadFrom(Block(data));
  EXPECT_EQ(MessageTable[msgSelectLanguageTitle], AddedMessageDefault(msgSelectLanguageTitle));
  // The text after the unknown identifier still arrives, so skipping one message does not shift
  // the rest.
  EXPECT_EQ(MessageTable[msgSelectLanguageLabel], "en: msgSelectLanguageLabel");

  // Every writer gives the older messages: one missing is damage.
  data = BuildMessagesData(SampleLanguages());
  RenameIdentifier(data, "msgButtonNext");
  EXPECT_THROW(LoadFrom(Block(data)), Exception);
  // The failed load also removes the languages that the load above had put into the table.
  EXPECT_TRUE(MessageTable.Languages.empty());
}

TEST_F(Messages, RejectsCorruptLanguageData) {
  // The count at 64 lies before the CRC's range, so changing it needs no reseal; changes from 80
  // on do. The first name's length is at 80, so with "en" the display name's length is at 86, its
  // 19 characters at 90, the language ID at 109 and the message count at 113.
  const TFault faults[] = {
      {"other version", [](TBytes& d) { d[21] = '4'; }},
      {"size complement", [](TBytes& d) { d[ComplementAt] ^= 1; }},
      {"body CRC", [](TBytes& d) { d[100] ^= 1; }},
      {"no language", [](TBytes& d) { test::PutLE32At(d, CountAt, 0); }},
      {"a third language", [](TBytes& d) { test::PutLE32At(d, CountAt, 3); }},
      {"one language of two", [](TBytes& d) { test::PutLE32At(d, CountAt, 1); }},  // bytes left over
      {"a byte too many", [](TBytes& d) { d.push_back(0); ResealLanguages(d); }},
      {"cut short", [](TBytes& d) { d.resize(d.size() - 3); ResealLanguages(d); }},
      {"name without text", [](TBytes& d) { test::PutLE32At(d, 80, 0); ResealLanguages(d); }},
      {"name longer than the data", [](TBytes& d) { test::PutLE32At(d, 80, 0x7FFFFFFF); ResealLanguages(d); }},
      {"absurd message count", [](TBytes& d) { test::PutLE32At(d, 80 + 6 + 4 + std::string("en in its own words").size() + 4, 0x10000000); ResealLanguages(d); }},
  };
  for (const TFault& fault : faults) {
    SCOPED_TRACE(fault.Name);
    TBytes data = BuildMessagesData(SampleLanguages());
    fault.Apply(data);
    try {
      LoadMessageTableFromData(data);
      ADD_FAILURE() << "accepted";
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), MessagesCorruptText);
    }
    EXPECT_TRUE(MessageTable.Languages.empty());
    EXPECT_EQ(MessageTable[msgButtonNext], "");
  }
}

// Only one digit after the percent sign counts, so "%10" with the arguments a and b gives "a0". A
// doubled sign becomes a single one, and a number without a matching argument stays as written.
TEST(FormatMsg, SubstitutesSingleDigitArguments) {
  struct {
    const char* Text;
    std::vector<std::string> Args;
    const char* Expected;
  } cases[] = {
      {"%1 and %1", {"A"}, "A and A"},
      {"100%% of %1, %2 stays", {"X"}, "100% of X, %2 stays"},
      {"%1", {"%1%2"}, "%1%2"},  // replaced text is not scanned again
      {"%10", {"a", "b"}, "a0"},
      {"%9%1", {"1", "2", "3", "4", "5", "6", "7", "8", "9"}, "91"},
      {"%0 %a %", {"A"}, "%0 %a %"},
      {"%%1", {"A"}, "%1"},
      {"%%%1", {"A"}, "%A"},
      {"no args %1", {}, "no args %1"},
      {"", {"A"}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatMsgText(c.Text, c.Args), c.Expected) << c.Text;
}

TEST_F(Messages, FormatMsgUsesTheTable) {
  LoadSample();
  EXPECT_EQ(FormatMsg1(msgYesRadio, "Y"), "Text of msgYesRadio Y.");
  // The text has no %2, so the second argument is ignored.
  EXPECT_EQ(FormatMsg(msgButtonNext, {"1", "2"}), "Text of msgButtonNext 1.");
}

}  // namespace
}  // namespace cw
