// Reading and writing records by their layout tables, and the bitmaps.
#include <gtest/gtest.h>

#include <tuple>

#include "BlockFixtures.h"
#include "base/Exceptions.h"
#include "setupdata/BlockReader.h"
#include "setupdata/BlockWriter.h"

namespace cw {
namespace {

using test::TBytes;

struct TKindFacts {
  const char* Name;
  size_t Strings;
  uint32_t RecordSize;
};

template <typename... T> using TKinds = std::tuple<T...>;
using TAllRecords = TKinds<TInstallHeader, TWindowFontSettings, TTypeItem, TComponentItem,
                           TTaskItem, TDirItem, TFileItem, TFileDataItem, TShortcutItem, TIniItem,
                           TRegistryItem, TDeleteItem, TRunItem>;

// The string counts and record sizes the format defines for every kind.
const TKindFacts Facts[] = {
    {"TInstallHeader", 21, 21 * 4 + 137}, {"TWindowFontSettings", 5, 5 * 4 + 24},
    {"TTypeItem", 3, 37},   {"TComponentItem", 4, 45}, {"TTaskItem", 5, 41},
    {"TDirItem", 4, 37},    {"TFileItem", 6, 60},      {"TFileDataItem", 0, 41},
    {"TShortcutItem", 9, 68}, {"TIniItem", 7, 49},     {"TRegistryItem", 6, 51},
    {"TDeleteItem", 4, 37}, {"TRunItem", 9, 62}};

template <typename F> void ForEachLayout(F&& Visit) {
  size_t i = 0;
  std::apply([&](auto... kinds) { (Visit(LayoutOf<decltype(kinds)>(), Facts[i++], kinds), ...); },
             TAllRecords{});
}

// Fixed bytes of a record as the layout encodes it, with its strings in front.
template <typename T> std::pair<std::vector<std::string>, TBytes> Snapshot(const T& Record) {
  const TRecordLayout& layout = LayoutOf<T>();
  std::vector<std::string> strings;
  for (const auto& s : layout.Strings) strings.push_back(*s.Address(const_cast<T*>(&Record)));
  TBytes fixed(layout.FixedSize);
  EncodeFixedPart(layout, &Record, fixed.data());
  return {strings, fixed};
}

// Each layout has the format's string count and size, and its fixed fields tile the fixed part
// exactly (no gap, no overlap).
TEST(RecordLayout, MatchesTheFormatForEveryKind) {
  ForEachLayout([](const TRecordLayout& layout, const TKindFacts& facts, auto) {
    SCOPED_TRACE(facts.Name);
    EXPECT_STREQ(layout.Name, facts.Name);
    EXPECT_EQ(layout.Strings.size(), facts.Strings);
    EXPECT_EQ(layout.RecordSize(), facts.RecordSize);
    std::vector<int> cover(layout.FixedSize, 0);
    for (const auto& f : layout.Fixed)
      for (uint32_t b = f.Offset; b < f.Offset + f.Width && b < cover.size(); ++b) ++cover[b];
    EXPECT_EQ(cover, std::vector<int>(layout.FixedSize, 1));
  });
}

// Any fixed part and any strings come back unchanged through WriteRecord and ReadRecord, and
// the bytes on file are the strings (length + characters) followed by the fixed part verbatim.
TEST(RecordLayout, EveryKindRoundTripsThroughABlock) {
  ForEachLayout([](const TRecordLayout& layout, const TKindFacts& facts, auto kind) {
    using T = decltype(kind);
    SCOPED_TRACE(facts.Name);
    const TBytes fixed = test::PatternBytes(layout.FixedSize, layout.FixedSize);
    T original{};
    DecodeFixedPart(layout, &original, fixed.data());
    TBytes expected;
    for (size_t i = 0; i < layout.Strings.size(); ++i) {
      std::string s = i == 1 ? std::string() : std::string(layout.Strings[i].Name) + '\xE9';
      *layout.Strings[i].Address(&original) = s;
      test::AppendLE32(expected, static_cast<uint32_t>(s.size()));
      expected.insert(expected.end(), s.begin(), s.end());
    }
    expected.insert(expected.end(), fixed.begin(), fixed.end());

    TMemoryStream file;
    TBlockWriter writer(file, false);
    WriteRecord(writer, original);
    writer.Finish();
    EXPECT_EQ(file.Data, test::WrapBlock(expected, false));

    file.Seek(0, TSeekOrigin::soBeginning);
    TBlockReader reader(file);
    T read{};
    ReadRecord(reader, read);
    EXPECT_EQ(Snapshot(read), Snapshot(original));
    EXPECT_EQ(Snapshot(read).second, fixed);
  });
}

TEST(RecordLayout, ReadsFieldsFromTheirOffsets) {
  // TDirItem: "C:\\x", two empty strings, "Chk"; versions; Options = drDeleteAtEnd.
  TBytes bytes;
  for (const std::string s : {"C:\\x", "", "", "Chk"}) {
    test::AppendLE32(bytes, static_cast<uint32_t>(s.size()));
    bytes.insert(bytes.end(), s.begin(), s.end());
  }
  const uint8_t fixed[21] = {0, 0, 0, 4, 0, 0, 0, 5, 0x01, 0x02, 0, 0, 0, 0, 0, 0, 1, 6, 0, 0, 0x02};
  bytes.insert(bytes.end(), fixed, fixed + sizeof(fixed));
  TMemoryStream file(test::WrapBlock(bytes, false));
  TBlockReader reader(file);
  TDirItem dir;
  ReadRecord(reader, dir);
  EXPECT_EQ(dir.Name, "C:\\x");
  EXPECT_EQ(dir.Components, "");
  EXPECT_EQ(dir.Check, "Chk");
  EXPECT_EQ(dir.MinVersion, (TVersionRequirement{0x04000000, 0x05000000, 0x0201}));
  EXPECT_EQ(dir.OnlyBelowVersion, (TVersionRequirement{0, 0x06010000, 0}));
  EXPECT_TRUE(dir.Options.Contains(drDeleteAtEnd));
  EXPECT_FALSE(dir.Options.Contains(drNeverUninstall));

  // No strings: one verbatim run of 41 bytes.
  TBytes data = test::PatternBytes(41, 4);
  TMemoryStream dataFile(test::WrapBlock(data, false));
  TBlockReader dataReader(dataFile);
  TFileDataItem location;
  ReadRecord(dataReader, location);
  EXPECT_EQ(static_cast<uint32_t>(location.FirstSliceNo), test::LE32At(data, 0));
  EXPECT_EQ(location.DataChecksum, test::LE32At(data, 20));
  EXPECT_EQ(location.FileTime, test::LE32At(data, 24) | uint64_t(test::LE32At(data, 28)) << 32);
  EXPECT_EQ(location.Flags.Bits, data[40]);
}

// A negative string length, or one far beyond what the block holds, is a data error; the
// absurd one must not be allocated up front.
TEST(RecordLayout, BadStringLengthIsDataError) {
  for (bool compressed : {false, true}) {
    for (uint32_t length : {0xFFFFFFFFu, 0x80000000u, 0x7FFFFFF0u, 5000u}) {
      TBytes bytes;
      test::AppendLE32(bytes, length);
      bytes.resize(200, 'x');
      TMemoryStream file(test::WrapBlock(compressed ? test::ZlibCompress(bytes) : bytes, compressed));
      TBlockReader reader(file);
      TTypeItem type;
      EXPECT_THROW(ReadRecord(reader, type), EZlibDataError) << length;
    }
  }
}

TEST(Bitmap, RoundTripsAndRejectsBadLengths) {
  for (size_t size : {0, 1, 8192, 20000}) {
    const TBytes bitmap = test::PatternBytes(size, 8);
    TMemoryStream file;
    TBlockWriter writer(file, true);
    WriteBitmap(writer, bitmap);
    writer.Write("tail", 4);
    writer.Finish();
    file.Seek(0, TSeekOrigin::soBeginning);
    TBlockReader reader(file);
    EXPECT_EQ(ReadBitmap(reader), bitmap);
    char tail[4];
    reader.Read(tail, 4);
    EXPECT_EQ(std::string(tail, 4), "tail");
  }
  for (uint32_t length : {0xFFFFFFFFu, 0x7FFFFFFFu, 100u}) {
    TBytes bytes;
    test::AppendLE32(bytes, length);
    bytes.resize(50, 'B');
    TMemoryStream file(test::WrapBlock(bytes, false));
    TBlockReader reader(file);
    EXPECT_THROW(ReadBitmap(reader), EZlibDataError) << length;
  }
}

}  // namespace
}  // namespace cw
