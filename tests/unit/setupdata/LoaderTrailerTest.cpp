// The trailer through which the loader finds setup.exe and the data in its own file.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "base/LittleEndian.h"
#include "setupdata/LoaderTrailer.h"
#include "setupdata/SecurityDirectory.h"

namespace cw {
namespace {

// The program ends at 30000 + 1500000 = 1530000, exactly where the messages start, so a stored
// size one byte larger already overlaps them. FileSize counts everything up to the trailer's end.
TLoaderTrailer Sample() {
  TLoaderTrailer t;
  t.ProgramOffset = 30000;
  t.ProgramStoredSize = 1500000;
  t.ProgramSize = 3000000;
  t.ProgramCRC = 0xCAFEF00D;
  t.MessagesOffset = 1530000;
  t.SetupDataOffset = 1540000;
  t.FileDataOffset = 1550000;
  t.FileSize = 1600040;
  return t;
}

TEST(LoaderTrailer, ReadsBackWhatWasWritten) {
  uint8_t bytes[LoaderTrailerSize];
  WriteLoaderTrailer(bytes, Sample());
  TLoaderTrailer read;
  // The size passed in must equal the FileSize stored in the trailer, or the trailer is refused.
  ASSERT_TRUE(ReadLoaderTrailer(bytes, 1600040, read));
  EXPECT_EQ(read.ProgramOffset, 30000u);
  EXPECT_EQ(read.ProgramStoredSize, 1500000u);
  EXPECT_EQ(read.ProgramSize, 3000000u);
  EXPECT_EQ(read.ProgramCRC, 0xCAFEF00Du);
  EXPECT_EQ(read.MessagesOffset, 1530000u);
  EXPECT_EQ(read.SetupDataOffset, 1540000u);
  EXPECT_EQ(read.FileDataOffset, 1550000u);
}

TEST(LoaderTrailer, RejectsCopiesThatDoNotFit) {
  uint8_t good[LoaderTrailerSize];
  WriteLoaderTrailer(good, Sample());
  TLoaderTrailer unused;
  // Any changed byte: the tag or the CRC no longer match.
  for (unsigned i = 0; i < LoaderTrailerSize; ++i) {
    uint8_t bytes[LoaderTrailerSize];
    std::copy(good, good + LoaderTrailerSize, bytes);
    // Each round flips one bit in a fresh copy, so every byte of the trailer is shown to be
    // covered on its own.
    bytes[i] ^= 0x01;
    EXPECT_FALSE(ReadLoaderTrailer(bytes, 1600040, unused)) << "byte " << i;
  }
  // A copy cut short or grown (the trailer then is not where it was written).
  EXPECT_FALSE(ReadLoaderTrailer(good, 1600039, unused));
  EXPECT_FALSE(ReadLoaderTrailer(good, 1600041, unused));

  // Parts out of order or outside the file, with a valid CRC.
  auto withField = [](auto Change) {
    TLoaderTrailer t = Sample();
    Change(t);
    return t;
  };
  // FileSize is the same in all entries, so it is the layout that gets them refused. The trailer
  // starts at FileSize - 44, so FileSize - 43 is one byte inside it. In 32 bits 0xFFFFFFF0 +
  // 1500000 gives 1499984, which would seem to end well before the messages at 1530000.
  const TLoaderTrailer badOnes[] = {
      withField([](TLoaderTrailer& t) { t.ProgramOffset = 0; }),
      withField([](TLoaderTrailer& t) { t.ProgramStoredSize = 0; }),
      withField([](TLoaderTrailer& t) { t.ProgramSize = 0; }),
      withField([](TLoaderTrailer& t) { t.ProgramStoredSize = 1500001; }),  // runs into the messages
      withField([](TLoaderTrailer& t) { t.SetupDataOffset = t.MessagesOffset; }),
      withField([](TLoaderTrailer& t) { t.FileDataOffset = t.SetupDataOffset - 1; }),
      withField([](TLoaderTrailer& t) { t.FileDataOffset = t.FileSize - 43; }),  // inside the trailer
      withField([](TLoaderTrailer& t) { t.ProgramOffset = 0xFFFFFFF0u; }),       // wraps around
  };
  for (const TLoaderTrailer& t : badOnes) {
    uint8_t bytes[LoaderTrailerSize];
    WriteLoaderTrailer(bytes, t);
    EXPECT_FALSE(ReadLoaderTrailer(bytes, t.FileSize, unused));
  }
}

// ---- the trailer of a whole file, found as the loader finds it ----

using TBytes = std::vector<uint8_t>;

// The PE signature takes 4 bytes and the COFF header 20, so the optional header starts 24 bytes
// further on, at 88.
constexpr size_t PEAt = 64, OptionalAt = PEAt + 24;

// A single file in small: PE headers (32-bit, or 64-bit with Plus), a "program" part, the
// trailer ending at a multiple of 8, and, when signed, a certificate table after it that the
// security directory points to.
struct TSmallSingleFile {
  TBytes Bytes;
  // Offset in Bytes of the security entry: 216 in the 32-bit image, 232 in the 64-bit one. The
  // entry is a 4-byte file offset followed by a 4-byte size.
  size_t SecurityEntryAt = 0;
  // Signing makes Bytes longer but leaves this value alone, so cases can still place things
  // relative to the trailer.
  uint32_t TrailerEnd = 0;

  explicit TSmallSingleFile(bool Plus = false) {
    Bytes.assign(1024, 0);
    Bytes[0] = 'M';
    Bytes[1] = 'Z';
    PutLE32(&Bytes[0x3C], PEAt);
    PutLE32(&Bytes[PEAt], 0x00004550);
    // Size of the optional header: fixed fields, the count and 16 entries of 8 bytes, so 92 + 4 +
    // 128 = 224 or 108 + 4 + 128 = 240.
    PutLE16(&Bytes[PEAt + 20], Plus ? 240 : 224);
    PutLE16(&Bytes[OptionalAt], Plus ? 0x20B : 0x10B);
    const size_t countAt = OptionalAt + (Plus ? 108 : 92);
    PutLE32(&Bytes[countAt], 16);
    // The security directory has index 4, so the 4-byte count and four entries of 8 bytes are
    // stepped over.
    SecurityEntryAt = countAt + 4 + 8 * 4;
    TLoaderTrailer t;
    t.ProgramOffset = 512;
    t.ProgramStoredSize = t.ProgramSize = 100;
    t.MessagesOffset = 700;
    t.SetupDataOffset = 800;
    t.FileDataOffset = 900;
    t.FileSize = TrailerEnd = 1024 + LoaderTrailerSize + 4;  // 1072, a multiple of 8
    // Growing to 1028 leaves 4 zero bytes of padding, and the trailer then fills 1028 to 1072.
    Bytes.resize(TrailerEnd - LoaderTrailerSize, 0);
    uint8_t trailer[LoaderTrailerSize];
    WriteLoaderTrailer(trailer, t);
    Bytes.insert(Bytes.end(), trailer, trailer + LoaderTrailerSize);
  }
  // Appends a certificate table of Size bytes and points the directory to it.
  TSmallSingleFile& Sign(uint32_t Size = 1464) {
    // Must run before the table is appended, while the size of Bytes is still the table's start.
    SetDirectory(static_cast<uint32_t>(Bytes.size()), Size);
    TBytes table(Size, 0x5A);
    // A certificate entry begins with its own length.
    PutLE32(table.data(), Size);
    Bytes.insert(Bytes.end(), table.begin(), table.end());
    return *this;
  }
  void SetDirectory(uint32_t Offset, uint32_t Size) {
    PutLE32(&Bytes[SecurityEntryAt], Offset);
    PutLE32(&Bytes[SecurityEntryAt + 4], Size);
  }
};

// What the loader does: the headers, then the 44 bytes before the trailer's end.
bool FindTrailer(const TBytes& File, TLoaderTrailer& Trailer) {
  uint64_t end = 0;
  const size_t head = File.size() < ImageHeadSize ? File.size() : ImageHeadSize;
  // The comparison with LoaderTrailerSize has to come before the subtraction below, because end is
  // unsigned and a smaller value would wrap around.
  if (!FindLoaderTrailerEnd(File.data(), head, File.size(), end) || end < LoaderTrailerSize) return false;
  uint8_t bytes[LoaderTrailerSize];
  std::copy(File.begin() + (end - LoaderTrailerSize), File.begin() + end, bytes);
  // The trailer is checked against its own end and not the file's size: with the default table a
  // signed file has 1072 + 1464 = 2536 bytes while the stored FileSize stays 1072.
  return ReadLoaderTrailer(bytes, end, Trailer);
}

// The last two cases remove the security entry in different ways: a count of 4 leaves entries 0 to
// 3, and a header size of 96 + 32 + 4 = 132 cuts the entry in half. Both count as unsigned, so the
// trailer is taken from the file's end.
TEST(LoaderTrailerSearch, FoundAtTheEndOrBeforeTheCertificateTable) {
  struct TCase {
    const char* What;
    std::function<void(TSmallSingleFile&)> Make;
  } const cases[] = {
      {"unsigned", [](TSmallSingleFile&) {}},
      {"signed", [](TSmallSingleFile& f) { f.Sign(); }},
      {"signed, smallest table", [](TSmallSingleFile& f) { f.Sign(8); }},
      {"no security directory among the headers' directories",
       [](TSmallSingleFile& f) { PutLE32(&f.Bytes[f.SecurityEntryAt - 4 * 8 - 4], 4); }},
      {"optional header too short for the security directory",
       [](TSmallSingleFile& f) { PutLE16(&f.Bytes[PEAt + 20], 96 + 4 * 8 + 4); }},
  };
  for (const auto& c : cases) {
    TSmallSingleFile file;
    c.Make(file);
    TLoaderTrailer t;
    ASSERT_TRUE(FindTrailer(file.Bytes, t)) << c.What;
    EXPECT_EQ(t.FileSize, file.TrailerEnd) << c.What;
    EXPECT_EQ(t.FileDataOffset, 900u) << c.What;
  }
  TSmallSingleFile plus(true);
  plus.Sign();
  TLoaderTrailer t;
  EXPECT_TRUE(FindTrailer(plus.Bytes, t)) << "64-bit image";
}

TEST(LoaderTrailerSearch, DamagedOrExtendedFilesAreRefused) {
  struct TCase {
    const char* What;
    std::function<void(TSmallSingleFile&)> Spoil;
  } const cases[] = {
      {"bytes appended after the certificate table",
       [](TSmallSingleFile& f) { f.Sign().Bytes.insert(f.Bytes.end(), 512, 0); }},
      {"one byte appended after the certificate table", [](TSmallSingleFile& f) { f.Sign().Bytes.push_back(0); }},
      {"the table cut short", [](TSmallSingleFile& f) { f.Sign().Bytes.pop_back(); }},
      {"the table's size runs past 4 GB",
       [](TSmallSingleFile& f) { f.Sign().SetDirectory(f.TrailerEnd, 0xFFFFFFF8u); }},
      {"the table's start is no multiple of 8",
       [](TSmallSingleFile& f) {
         f.Sign();
         // Start and size change together, so the table still ends at the file's end, 1076 + 1460
         // = 2536, and only the alignment is wrong.
         f.SetDirectory(f.TrailerEnd + 4, 1464 - 4);
       }},
      {"a table too small for a certificate", [](TSmallSingleFile& f) { f.Sign(8).SetDirectory(f.TrailerEnd + 4, 4); }},
      {"padding between the trailer and the table",
       [](TSmallSingleFile& f) {
         // Eight bytes keep the table aligned, at 1080, but the trailer is then looked for at 1036
         // instead of 1028, where it does not begin.
         f.Bytes.insert(f.Bytes.end(), 8, 0);
         f.Sign();
       }},
      {"a table that points into the trailer",
       [](TSmallSingleFile& f) { f.SetDirectory(f.TrailerEnd - 16, 16); }},
      {"a table that starts at 0", [](TSmallSingleFile& f) { f.SetDirectory(0, uint32_t(f.Bytes.size())); }},
      {"a directory entry with a size but no table", [](TSmallSingleFile& f) { f.SetDirectory(0, 16); }},
      {"no program: MZ missing", [](TSmallSingleFile& f) { f.Bytes[0] = 'X'; }},
      {"no program: PE signature missing", [](TSmallSingleFile& f) { f.Bytes[PEAt] = 'X'; }},
      {"no program: unknown optional header", [](TSmallSingleFile& f) { PutLE16(&f.Bytes[OptionalAt], 0x107); }},
      {"headers beyond the file's start", [](TSmallSingleFile& f) { PutLE32(&f.Bytes[0x3C], 0xFFFFFFF0u); }},
      {"optional header runs past the head",
       [](TSmallSingleFile& f) { PutLE16(&f.Bytes[PEAt + 20], 0xFFFF); }},
  };
  for (const auto& c : cases) {
    TSmallSingleFile file;
    c.Spoil(file);
    TLoaderTrailer t;
    EXPECT_FALSE(FindTrailer(file.Bytes, t)) << c.What;
  }
  // A file shorter than the headers.
  TLoaderTrailer t;
  TSmallSingleFile file;
  // Leaves just 12 bytes of the optional header, which starts at 88.
  file.Bytes.resize(100);
  EXPECT_FALSE(FindTrailer(file.Bytes, t));
}

}  // namespace
}  // namespace cw
