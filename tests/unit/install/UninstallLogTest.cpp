#include "install/UninstallLog.h"

#include <gtest/gtest.h>

#include "FakeUndoOperations.h"
#include "base/Exceptions.h"
#include "base/LittleEndian.h"
#include "install/UninstallLogFile.h"
#include "setupdata/Crc32.h"

namespace cw {
namespace {

using test::TFakeUndoOperations;
using test::TBytesViewStream;

const std::string DataFile = "C:\\App\\unins000.dat";

std::vector<std::string> Decoded(const TUndoRecord& Rec) {
  // Ten slots are more than any record decoded here has strings, so the returned count is the true
  // number of strings.
  std::string D[10];
  int N = DecodeEntryStrings(Rec, D);
  return std::vector<std::string>(D, D + N);
}

TUninstallData ReadBack(TFakeUndoOperations& Ops, const std::string& Name = DataFile) {
  // The at call throws for a name that was not written, where operator[] would add an empty file.
  TBytesViewStream File(Ops.LogFiles.at(Name));
  return ReadUninstallData(File, Name);
}

struct TLengthCase {
  size_t Length;
  std::vector<uint8_t> Prefix;  // the bytes in front of the characters
};

class EntryStringLengths : public ::testing::TestWithParam<TLengthCase> {};

// The length prefix switches form at 253 and 65536 characters; every form decodes back, and the
// characters may be any byte, including 0 and 0xFF.
TEST_P(EntryStringLengths, EncodeWithTheRightPrefixAndDecodeBack) {
  const auto& [Length, Prefix] = GetParam();
  std::string S(Length, '\0');
  // Starts with 0xFF, the same value as the end byte, so even the one-character case shows that
  // decoding goes by length and does not search for the end. The step of 7 runs through every byte
  // value within 256 characters; 0 first appears at index 183.
  for (size_t I = 0; I < Length; ++I) S[I] = static_cast<char>(I * 7 + 255);
  TFakeUndoOperations Ops;
  TUninstallLog Log(Ops);
  Log.AddEntry(utDeleteInstalledFile, {S, "tail"}, 0);

  const std::vector<uint8_t>& Data = Log.Entries()[0].Data;
  ASSERT_GE(Data.size(), Prefix.size());
  EXPECT_EQ(std::vector<uint8_t>(Data.begin(), Data.begin() + static_cast<ptrdiff_t>(Prefix.size())), Prefix);
  // After the string come one prefix byte and four characters for "tail", then the end byte. With
  // 253 characters that is 3 + 253 + 1 + 4 + 1 = 262.
  EXPECT_EQ(Data.size(), Prefix.size() + Length + 1 + 4 + 1);
  EXPECT_EQ(Data.back(), 0xFF);
  EXPECT_EQ(Decoded(Log.Entries()[0]), (std::vector<std::string>{S, "tail"}));
}

// Up to 252 the prefix is the length itself. 0xFD announces a 16-bit length and 0xFE a 32-bit one,
// both lowest byte first, so 253 is 0xFD, 0xFD, 0x00. 0xFF is no length prefix, which leaves it
// free to mark the end.
INSTANTIATE_TEST_SUITE_P(Lengths, EntryStringLengths,
                         ::testing::Values(TLengthCase{0, {0x00}}, TLengthCase{1, {0x01}},
                                           TLengthCase{252, {0xFC}}, TLengthCase{253, {0xFD, 0xFD, 0x00}},
                                           TLengthCase{65535, {0xFD, 0xFF, 0xFF}},
                                           TLengthCase{65536, {0xFE, 0x00, 0x00, 0x01, 0x00}}));

TEST(UninstallLog, RecordWithoutStringsHoldsOnlyTheEndByte) {
  TFakeUndoOperations Ops;
  TUninstallLog Log(Ops);
  Log.AddEntry(utInstallEnd, {}, 0x12345678);
  ASSERT_EQ(Log.Count(), 1);
  EXPECT_EQ(Log.Entries()[0].Data, std::vector<uint8_t>{0xFF});
  EXPECT_EQ(Log.Entries()[0].ExtraData, 0x12345678);
  EXPECT_EQ(Log.Entries()[0].Typ, utInstallEnd);
}

TEST(UninstallLog, DecodeClearsTheRestAndStopsWhenTheArrayIsFull) {
  TFakeUndoOperations Ops;
  TUninstallLog Log(Ops);
  Log.AddEntry(utIniRemoveKey, {"a", "", "c"}, 0);
  std::string Two[2] = {"old", "old"};
  // The third string does not fit and is left out without an error; the result counts the slots
  // filled.
  EXPECT_EQ(DecodeEntryStrings(Log.Entries()[0], Two), 2);
  EXPECT_EQ(Two[0], "a");
  EXPECT_EQ(Two[1], "");
  std::string Five[5] = {"x", "x", "x", "x", "x"};
  EXPECT_EQ(DecodeEntryStrings(Log.Entries()[0], Five), 3);
  EXPECT_EQ(Five[2], "c");
  EXPECT_EQ(Five[3], "");
  EXPECT_EQ(Five[4], "");
}

// Raw data from a damaged file must not be read past its end.
TEST(UninstallLog, DecodeOfTruncatedDataRaises) {
  TFakeUndoOperations Ops;
  TUninstallLog Log(Ops);
  // Five characters announced with two present, a 16-bit length with one of its bytes, and a
  // 32-bit length with three. Sizes tells how much of each row belongs to the record; the rest is
  // padding.
  const uint8_t Cases[][4] = {{0x05, 'a', 'b', 0}, {0xFD, 0x01, 0, 0}, {0xFE, 0, 0, 0}};
  const size_t Sizes[] = {3, 2, 4};
  for (int I = 0; I < 3; ++I) Log.AddRawEntry(utIniRemoveKey, 0, Cases[I], static_cast<uint32_t>(Sizes[I]));
  // The literal is split because "\x01a" would be read as the single escape 0x1A.
  Log.AddRawEntry(utIniRemoveKey, 0, "\x01" "a", 2);  // no end byte
  for (const TUndoRecord& Rec : Log.Entries()) {
    std::string D[10];
    EXPECT_THROW(DecodeEntryStrings(Rec, D), Exception);
  }
}

TEST(UninstallLog, AddEntryRaisesVersionToFourAndClearKeepsIt) {
  TFakeUndoOperations Ops;
  TUninstallLog Log(Ops);
  // A raw entry leaves Version alone; only the AddEntry call below raises it.
  Log.AddRawEntry(utInstallBegin, 0, "\xFF", 1);
  EXPECT_EQ(Log.Version, 0);
  Log.AddEntry(utInstallBegin, {}, 0);
  EXPECT_EQ(Log.Version, 4);
  // AddEntry sets a minimum, so a higher version is not lowered to 4.
  Log.Version = 9;
  Log.AddEntry(utInstallEnd, {}, 0);
  EXPECT_EQ(Log.Version, 9);

  Log.ProductIdent = "id";
  Log.ProductName = "name";
  Log.Flags.Include(ufInstalledByAdmin);
  Log.ClearEntries();
  EXPECT_EQ(Log.Count(), 0);
  EXPECT_EQ(Log.ProductIdent, "");
  EXPECT_EQ(Log.ProductName, "");
  EXPECT_EQ(Log.Flags.Bits, 0u);
  EXPECT_EQ(Log.Version, 9);
}

TEST(UninstallDataFile, EmptyLogWritesOnlyTheHeader) {
  TFakeUndoOperations Ops;
  TUninstallLog Log(Ops);
  Log.ProductIdent = "MyApp";
  Log.ProductName = "My Application";
  Log.Flags.Include(ufInstalledByAdmin);
  Log.Flags.Include(ufStyleByteSet);
  Ops.LogFiles[DataFile] = std::vector<uint8_t>(1000, 0xAA);  // truncated when not appending
  Log.WriteToFile(DataFile, false, false);

  const std::vector<uint8_t>& Bytes = Ops.LogFiles[DataFile];
  // With no records, the file is the header and nothing else, and EndOffset equals its size.
  ASSERT_EQ(Bytes.size(), 448u);
  // Building the string from a pointer stops at the first zero, so this also checks that the field
  // is zero-terminated.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(Bytes.data())), "Cobaltwise Uninstall Log (b)");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(Bytes.data() + 64)), "MyApp");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(Bytes.data() + 192)), "My Application");
  EXPECT_EQ(GetLE32(Bytes.data() + 320), 0u);    // Version
  EXPECT_EQ(GetLE32(Bytes.data() + 324), 0u);    // NumRecs
  EXPECT_EQ(GetLE32(Bytes.data() + 328), 448u);  // EndOffset
  EXPECT_EQ(GetLE32(Bytes.data() + 332), 0x05u);
  // The CRC covers the 444 bytes in front of it and not itself.
  EXPECT_EQ(GetLE32(Bytes.data() + 444), CRC32Of(Bytes.data(), 444));
  for (size_t I = 336; I < 444; ++I) EXPECT_EQ(Bytes[I], 0) << I;
}

TEST(UninstallDataFile, RecordsAreCutIntoBlocksOfAtMost4096Bytes) {
  TFakeUndoOperations Ops;
  TUninstallLog Log(Ops);
  Log.ProductIdent = "MyApp";
  Log.AddEntry(utInstallBegin, {"PC", "user", "", std::string(16, '\x01')}, 0);
  // Longer than a block, so this record runs across the boundary between the first block and the
  // second.
  Log.AddEntry(utDeleteInstalledFile, {std::string(5000, 'f'), "", "", ""}, 0x21);
  // Has no data at all, not even the end byte; writing and reading must carry it through
  // unchanged, as neither decodes the strings.
  Log.AddRawEntry(utUserDefined, -7, nullptr, 0);
  Log.AddEntry(utRegRemoveKeyTree, {"Software\\MyApp"}, static_cast<int32_t>(0x80000002));
  Log.WriteToFile(DataFile, false, false);

  const std::vector<uint8_t>& Bytes = Ops.LogFiles[DataFile];
  // Each block starts with 12 bytes: its size, the inverted size and the CRC of its data. The
  // first block's data therefore begins at 448 + 12 = 460.
  EXPECT_EQ(GetLE32(Bytes.data() + 448), 4096u);
  EXPECT_EQ(GetLE32(Bytes.data() + 452), ~4096u);
  EXPECT_EQ(GetLE32(Bytes.data() + 456), CRC32Of(Bytes.data() + 460, 4096));
  EXPECT_EQ(GetLE32(Bytes.data() + 328), Bytes.size());

  TUninstallData Data = ReadBack(Ops);
  EXPECT_EQ(Data.Header.NumRecs(), 4);
  EXPECT_EQ(Data.Header.Version(), 4);
  ASSERT_EQ(Data.Records.size(), 4u);
  for (size_t I = 0; I < 4; ++I) {
    EXPECT_EQ(Data.Records[I].Typ, Log.Entries()[I].Typ);
    EXPECT_EQ(Data.Records[I].ExtraData, Log.Entries()[I].ExtraData);
    EXPECT_EQ(Data.Records[I].Data, Log.Entries()[I].Data);
  }
}

// Appending: NumRecs adds up, the new blocks start at the old EndOffset (whatever lies behind it
// is overwritten and cut off), the stored name stays unless asked otherwise, Version is the larger one and
// the flags are combined.
TEST(UninstallDataFile, AppendContinuesAtEndOffset) {
  TFakeUndoOperations Ops;
  {
    TUninstallLog First(Ops);
    First.ProductIdent = "MyApp";
    First.ProductName = "Old Name";
    First.Flags.Include(ufStyleByteSet);
    for (int I = 0; I < 10; ++I) First.AddEntry(utIniRemoveKey, {"win.ini", "s", std::to_string(I)}, 0);
    // Higher than the 4 that AddEntry sets in the second log, so 6 must survive the append.
    First.Version = 6;
    First.WriteToFile(DataFile, false, false);
  }
  const uint32_t OldEnd = static_cast<uint32_t>(Ops.LogFiles[DataFile].size());
  Ops.LogFiles[DataFile].resize(OldEnd + 300, 0xEE);  // junk after EndOffset

  for (bool UpdateAppName : {false, true}) {
    // Put back at the end of the pass, so both passes append to the same file of ten records.
    std::vector<uint8_t> Saved = Ops.LogFiles[DataFile];
    TUninstallLog Second(Ops);
    Second.ProductIdent = "MyApp";
    Second.ProductName = "New Name";
    Second.Flags.Include(ufInstalledByAdmin);
    for (int I = 0; I < 3; ++I) Second.AddEntry(utDeleteInstalledFile, {"f" + std::to_string(I)}, 0);
    Second.WriteToFile(DataFile, true, UpdateAppName);

    TUninstallData Data = ReadBack(Ops);
    EXPECT_EQ(Data.Header.NumRecs(), 13);
    EXPECT_EQ(Data.Header.ProductName(), UpdateAppName ? "New Name" : "Old Name");
    EXPECT_EQ(Data.Header.Version(), 6);
    // Each log sets one of the two flags, and the file ends up with both bits.
    EXPECT_EQ(Data.Header.Flags(), 0x05);
    // one new block right at the old end; the reader stops at the new EndOffset
    EXPECT_EQ(GetLE32(Ops.LogFiles[DataFile].data() + OldEnd) + 12 + OldEnd, Data.Header.EndOffset());
    ASSERT_EQ(Data.Records.size(), 13u);
    EXPECT_EQ(Decoded(Data.Records[9])[2], "9");
    EXPECT_EQ(Decoded(Data.Records[12])[0], "f2");
    Ops.LogFiles[DataFile] = Saved;
  }
}

TEST(UninstallDataFile, LongIdentAndNameAreCutTo127Characters) {
  TFakeUndoOperations Ops;
  TUninstallLog Log(Ops);
  Log.ProductIdent = std::string(200, 'i');
  // One character over the limit: a field takes 128 bytes, and the last is needed for the
  // terminating zero.
  Log.ProductName = std::string(128, 'n');
  Log.WriteToFile(DataFile, false, false);
  TUninstallData Data = ReadBack(Ops);
  EXPECT_EQ(Data.Header.ProductIdent(), std::string(127, 'i'));
  EXPECT_EQ(Data.Header.ProductName(), std::string(127, 'n'));
}

TEST(UninstallDataFile, AppendNeedsAnExistingFileWithASaneEndOffset) {
  TFakeUndoOperations Ops;
  TUninstallLog Log(Ops);
  Log.AddEntry(utInstallEnd, {}, 0);
  EXPECT_THROW(Log.WriteToFile(DataFile, true, false), EInOutError);

  Log.WriteToFile(DataFile, false, false);
  // Zero, one byte less than the header, and a position far behind the end of the file.
  for (uint32_t BadEnd : {0u, 447u, 100000u}) {
    std::vector<uint8_t> Bytes = Ops.LogFiles[DataFile];
    PutLE32(Bytes.data() + 328, BadEnd);
    Ops.LogFiles["bad.dat"] = Bytes;
    EXPECT_THROW(Log.WriteToFile("bad.dat", true, false), Exception) << BadEnd;
  }
}

TEST(UninstallDataFile, ReaderFindsDamage) {
  TFakeUndoOperations Ops;
  TUninstallLog Log(Ops);
  Log.ProductIdent = "MyApp";
  Log.AddEntry(utDeleteInstalledFile, {"C:\\App\\a.exe"}, 0);
  Log.WriteToFile(DataFile, false, false);
  const std::vector<uint8_t> Good = Ops.LogFiles[DataFile];
  ASSERT_NO_THROW(ReadBack(Ops));

  auto Damaged = [&](auto Change) {
    std::vector<uint8_t> Bytes = Good;
    Change(Bytes);
    Ops.LogFiles["x.dat"] = Bytes;
    EXPECT_THROW(ReadBack(Ops, "x.dat"), Exception);
  };
  Damaged([](auto& B) { B[470] ^= 1; });                                  // record data: block CRC
  Damaged([](auto& B) { B[452] ^= 1; });                                  // NotSize
  Damaged([](auto& B) { B[100] = 'x'; });                                 // header CRC
  Damaged([](auto& B) { PutLE32(B.data() + 324, 2), PutLE32(B.data() + 444, CRC32Of(B.data(), 444)); });
  Damaged([](auto& B) { B.resize(B.size() - 1); });                       // EndOffset past the end
  Damaged([](auto& B) { B.push_back(0); });                               // a byte behind EndOffset
  Damaged([](auto& B) { B.resize(300); });                                // shorter than a header
}

TEST(UninstallDataFile, CanAppendToChecksLengthCrcTagAndIdent) {
  TFakeUndoOperations Ops;
  TUninstallLog Log(Ops);
  Log.ProductIdent = "MyApp";
  Log.AddEntry(utInstallEnd, {}, 0);
  Log.WriteToFile(DataFile, false, false);
  const std::vector<uint8_t> Good = Ops.LogFiles[DataFile];

  EXPECT_TRUE(Log.CanAppendTo(DataFile, "MyApp"));
  // The ident must match exactly: a difference in case is enough to refuse, and so is a longer
  // ident with the same beginning.
  EXPECT_FALSE(Log.CanAppendTo(DataFile, "myapp"));
  EXPECT_FALSE(Log.CanAppendTo(DataFile, "MyApp2"));
  EXPECT_FALSE(Log.CanAppendTo("missing.dat", "MyApp"));

  auto Variant = [&](auto Change) {
    std::vector<uint8_t> Bytes = Good;
    Change(Bytes);
    Ops.LogFiles["v.dat"] = Bytes;
    return Log.CanAppendTo("v.dat", "MyApp");
  };
  // One byte short of a full header.
  EXPECT_FALSE(Variant([](auto& B) { B.resize(447); }));
  EXPECT_TRUE(Variant([](auto& B) { B.resize(448); }));  // the records are not looked at
  EXPECT_FALSE(Variant([](auto& B) { B[200] ^= 1; }));
  // The same changed byte as in the line above is accepted when the CRC field holds 0x11111111.
  // The next check shows that the tag at the start must still match.
  EXPECT_TRUE(Variant([](auto& B) { B[200] ^= 1, PutLE32(B.data() + 444, 0x11111111); }));
  EXPECT_FALSE(Variant([](auto& B) { B[3] = 'X', PutLE32(B.data() + 444, 0x11111111); }));

  // A file that exists but cannot be opened gives False; the error does not reach the caller.
  Ops.FailingOps.insert("OpenLogFile");
  EXPECT_FALSE(Log.CanAppendTo(DataFile, "MyApp"));
}

}  // namespace
}  // namespace cw

namespace cw {
namespace {

// Written through, the data file reads back whole after every record, so a run killed between
// any two records leaves all of them readable; it says the run is in progress until it is
// finished. Bytes a cut-short append left behind the end are accepted only in such a file, and
// the next writer overwrites them.
TEST(UninstallDataFile, WrittenThroughItIsReadableAfterEveryRecordAndMarkedUntilFinished) {
  TFakeUndoOperations Ops;
  TUninstallLog Log(Ops);
  Log.ProductIdent = "MyApp";
  Log.AddEntry(utInstallBegin, {"PC"}, 0);
  Log.StartWritingThrough(DataFile, false, false);
  EXPECT_EQ(ReadBack(Ops).Records.size(), 1u);
  for (int I = 0; I < 600; ++I) {
    Log.AddEntry(utDeleteInstalledFile, {"C:\\App\\file" + std::to_string(I) + ".txt"}, 0);
    if (I % 97 != 0) continue;
    const TUninstallData Data = ReadBack(Ops);
    ASSERT_EQ(Data.Records.size(), static_cast<size_t>(I + 2));
    EXPECT_EQ(Decoded(Data.Records.back())[0], "C:\\App\\file" + std::to_string(I) + ".txt");
    EXPECT_TRUE(Data.Header.RunInProgress());
    EXPECT_TRUE(Log.WasInterrupted(DataFile));
  }

  Ops.LogFiles[DataFile].push_back(0x42);  // an append cut short by a kill
  EXPECT_EQ(ReadBack(Ops).Records.size(), 601u);
  Log.AddEntry(utInstallEnd, {}, 0);
  Log.FinishWritingThrough();
  const TUninstallData Done = ReadBack(Ops);
  EXPECT_EQ(Done.Records.size(), 602u);
  EXPECT_FALSE(Done.Header.RunInProgress());
  EXPECT_FALSE(Log.WasInterrupted(DataFile));
  EXPECT_EQ(Done.Header.Version(), 4);
  Ops.LogFiles[DataFile].push_back(0x42);
  EXPECT_THROW(ReadBack(Ops), Exception);
}

// A run that appends to an earlier installation's data and is rolled back leaves the file as it
// was; a file a killed run left is continued by the next, which marks it complete.
TEST(UninstallDataFile, AppendedRunRolledBackRestoresTheFileAndTheNextRunCompletesAnInterruptedOne) {
  TFakeUndoOperations Ops;
  TUninstallLog First(Ops);
  First.ProductIdent = "MyApp";
  First.AddEntry(utInstallEnd, {}, 0);
  First.WriteToFile(DataFile, false, false);
  const std::vector<uint8_t> Complete = Ops.LogFiles[DataFile];

  TUninstallLog Failed(Ops);
  Failed.ProductIdent = "MyApp";
  Failed.StartWritingThrough(DataFile, true, false);
  Failed.AddEntry(utDeleteInstalledFile, {"C:\\App\\b.exe"}, 0);
  EXPECT_TRUE(Failed.WasInterrupted(DataFile));
  Failed.StopWritingThrough();
  EXPECT_EQ(Ops.LogFiles[DataFile], Complete);

  TUninstallLog Killed(Ops);
  Killed.ProductIdent = "MyApp";
  Killed.StartWritingThrough(DataFile, true, false);
  Killed.AddEntry(utDeleteInstalledFile, {"C:\\App\\c.exe"}, 0);
  Ops.LogFiles[DataFile].insert(Ops.LogFiles[DataFile].end(), {1, 2, 3});  // killed within an append

  TUninstallLog Next(Ops);
  Next.ProductIdent = "MyApp";
  EXPECT_TRUE(Next.WasInterrupted(DataFile));
  Next.StartWritingThrough(DataFile, true, false);
  Next.AddEntry(utDeleteInstalledFile, {"C:\\App\\d.exe"}, 0);
  Next.FinishWritingThrough();
  const TUninstallData Data = ReadBack(Ops);
  ASSERT_EQ(Data.Records.size(), 3u);
  EXPECT_EQ(Decoded(Data.Records[1])[0], "C:\\App\\c.exe");
  EXPECT_EQ(Decoded(Data.Records[2])[0], "C:\\App\\d.exe");
  EXPECT_FALSE(Data.Header.RunInProgress());
}

}  // namespace
}  // namespace cw
