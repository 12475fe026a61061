#include "install/UninstallerMessages.h"

#include <gtest/gtest.h>

#include "base/Exceptions.h"
#include "base/LittleEndian.h"
#include "setupdata/Messages.h"

namespace cw {
namespace {

using TBytes = std::vector<uint8_t>;

TBytes MessagesData() {
  TMessageLanguage Language{"en", "English", 0x0409, std::vector<std::string>(SetupMessageCount), {}, {}, {}, {}};
  for (int I = 0; I < SetupMessageCount; ++I) Language.Texts[I] = std::string("text ") + SetupMessageNames[I];
  return BuildMessagesData({Language});
}

TBytes Append(TBytes A, const TBytes& B) {
  A.insert(A.end(), B.begin(), B.end());
  return A;
}

// A program of 100 bytes with the messages appended as setup appends them.
TBytes ProgramWithMessages(const std::string& FontName = "Tahoma", int32_t FontSize = 9) {
  TBytes Exe(100, 'x');
  TBytes Out = Append(Append(Exe, MessagesData()), UninstallerMsgTail(FontName, FontSize));
  // The trailer gets the program's size, 100, because that is the offset of the first message
  // byte.
  return Append(Out, UninstallerMsgTrailer(static_cast<uint32_t>(Exe.size())));
}

TEST(UninstallerMessages, AppendedMessagesReadBackWithTheirFont) {
  TMemoryStream File(ProgramWithMessages(std::string(40, 'F'), 11));
  TUninstallerMessages M;
  ASSERT_TRUE(ReadAppendedUninstallerMessages(File, M));
  EXPECT_EQ(M.Data, MessagesData());
  EXPECT_EQ(M.DialogFontName, std::string(31, 'F'));  // the record holds 31 characters
  EXPECT_EQ(M.DialogFontSize, 11);

  LoadMessageTableFromData(M.Data);
  EXPECT_EQ(MessageTable[msgUninstalledAll], "text msgUninstalledAll");
  EXPECT_EQ(MessageTable.RawData, MessagesData());
  FreeMessageTable();
}

TEST(UninstallerMessages, ProgramWithoutTrailerCarriesNone) {
  TMemoryStream Plain(TBytes(100, 'x'));
  // Three bytes are fewer than the 8 of a trailer; this too must give false and not raise.
  TMemoryStream Tiny(TBytes(3, 'x'));
  TUninstallerMessages M;
  EXPECT_FALSE(ReadAppendedUninstallerMessages(Plain, M));
  EXPECT_FALSE(ReadAppendedUninstallerMessages(Tiny, M));
}

TEST(UninstallerMessages, InconsistentAppendedMessagesAreCorrupt) {
  const TBytes Good = ProgramWithMessages();
  const size_t TrailerAt = Good.size() - 8;
  const size_t TailAt = TrailerAt - UninstallerMsgTailSize;
  struct TCase {
    const char* What;
    void (*Change)(TBytes&, size_t TrailerAt, size_t TailAt);
  } Cases[] = {
      {"offset past the end", [](TBytes& B, size_t T, size_t) { PutLE32(B.data() + T + 4, 0x7FFFFFFF); }},
      {"offset one byte early", [](TBytes& B, size_t T, size_t) { PutLE32(B.data() + T + 4, 99); }},
      {"tail tag", [](TBytes& B, size_t, size_t Tail) { B[Tail] = '?'; }},
      {"a text byte", [](TBytes& B, size_t, size_t) { B[100 + 500] ^= 1; }},
  };
  for (const TCase& C : Cases) {
    // Each case damages a fresh copy, so the changes do not add up.
    TBytes Bytes = Good;
    C.Change(Bytes, TrailerAt, TailAt);
    TMemoryStream File(Bytes);
    TUninstallerMessages M;
    // Either call may raise: the test does not fix which step finds the damage, only that the
    // error text is the one for corrupt messages.
    try {
      ReadAppendedUninstallerMessages(File, M);
      LoadMessageTableFromData(M.Data);
      ADD_FAILURE() << C.What << " was accepted";
    } catch (const Exception& E) {
      EXPECT_STREQ(E.what(), MessagesCorruptText) << C.What;
    }
  }
  FreeMessageTable();
}

TEST(UninstallerMessages, DetachedFileHoldsTheDataAndTheRecordOnly) {
  const TBytes File = Append(MessagesData(), UninstallerMsgTail("Arial", 8));
  TMemoryStream Good(File);
  TUninstallerMessages M = ReadDetachedUninstallerMessages(Good);
  EXPECT_EQ(M.Data, MessagesData());
  EXPECT_EQ(M.DialogFontName, "Arial");

  // One byte too many, the first byte missing, and ten bytes that cannot hold the record: the
  // content has to fit the size exactly.
  for (const TBytes& Bad : {Append(File, {0}), TBytes(File.begin() + 1, File.end()), TBytes(10, 0)}) {
    TMemoryStream Stream(Bad);
    EXPECT_THROW(ReadDetachedUninstallerMessages(Stream), Exception);
  }
}

}  // namespace
}  // namespace cw
