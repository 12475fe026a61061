#include "setupdata/BlockReader.h"

#include <gtest/gtest.h>

#include "BlockFixtures.h"
#include "base/Exceptions.h"

namespace cw {
namespace {

using test::TBytes;

constexpr size_t HeaderSize = 12;

TBytes BlockFor(const TBytes& Data, bool Compressed) {
  return test::WrapBlock(Compressed ? test::ZlibCompress(Data) : Data, Compressed);
}

struct TRoundTripCase {
  bool Compressed;
  size_t Size;
};
void PrintTo(const TRoundTripCase& c, std::ostream* os) {
  *os << (c.Compressed ? "compressed " : "stored ") << c.Size;
}

class BlockReaderRoundTrip : public ::testing::TestWithParam<TRoundTripCase> {};

// Exactly the stored bytes come back, in one read or in uneven pieces; one byte more is a data
// error; and the file is left right after the block.
TEST_P(BlockReaderRoundTrip, DeliversExactlyTheDataThenFails) {
  const auto [compressed, size] = GetParam();
  const TBytes data = test::PatternBytes(size, static_cast<uint32_t>(size), !compressed);
  const TBytes block = BlockFor(data, compressed);

  TMemoryStream file(block);
  EXPECT_EQ(test::ReadAll(file, size), data);
  EXPECT_EQ(file.Position(), static_cast<int64_t>(block.size()));

  file.Seek(0, TSeekOrigin::soBeginning);
  TBlockReader reader(file);
  TBytes pieces(size);
  const size_t steps[] = {1, 7, 4096, 5000, 3};
  for (size_t at = 0, i = 0; at < size; ++i) {
    const size_t n = std::min(steps[i % 5], size - at);
    reader.Read(pieces.data() + at, n);
    at += n;
  }
  EXPECT_EQ(pieces, data);
  uint8_t extra;
  EXPECT_THROW(reader.Read(&extra, 1), EZlibDataError);
}

INSTANTIATE_TEST_SUITE_P(Sizes, BlockReaderRoundTrip,
                         ::testing::Values(TRoundTripCase{false, 0}, TRoundTripCase{false, 1},
                                           TRoundTripCase{false, 4095}, TRoundTripCase{false, 4096},
                                           TRoundTripCase{false, 4097}, TRoundTripCase{false, 70000},
                                           TRoundTripCase{true, 0}, TRoundTripCase{true, 1},
                                           TRoundTripCase{true, 4096}, TRoundTripCase{true, 4097},
                                           TRoundTripCase{true, 300000}));

TEST(BlockReader, ChangedSizeOrHeaderCrcFailsAtCreate) {
  const TBytes block = BlockFor(test::PatternBytes(100), false);
  for (size_t at = 0; at < HeaderSize; ++at) {
    TBytes bad = block;
    bad[at] ^= 0x01;
    TMemoryStream file(bad);
    EXPECT_THROW(TBlockReader{file}, EZlibDataError) << "byte " << at;
  }
}

// 4097 stored bytes are two chunks (4096 and 1), each with its own CRC: a changed byte in the
// second one passes unnoticed until that chunk is loaded.
TEST(BlockReader, ChangedDataFailsOnlyWhenItsChunkIsLoaded) {
  const TBytes data = test::PatternBytes(4097);
  TBytes block = BlockFor(data, false);
  ASSERT_EQ(block.size(), HeaderSize + 4 + 4096 + 4 + 1);
  block.back() ^= 0x80;

  TMemoryStream file(block);
  TBlockReader reader(file);
  TBytes out(4096);
  reader.Read(out.data(), out.size());
  EXPECT_EQ(out, TBytes(data.begin(), data.begin() + 4096));
  EXPECT_THROW(reader.Read(out.data(), 1), EZlibDataError);
}

TEST(BlockReader, ChangedCompressedChunkFailsOnlyWhenLoaded) {
  const TBytes data = test::PatternBytes(20000);  // incompressible: chunks follow the data
  TBytes block = BlockFor(data, true);
  block[HeaderSize + 4 + 4096 + 4 + 50] ^= 0x01;

  TMemoryStream file(block);
  TBlockReader reader(file);
  TBytes out(1000);
  reader.Read(out.data(), out.size());
  EXPECT_EQ(out, TBytes(data.begin(), data.begin() + 1000));
  out.resize(19000);
  EXPECT_THROW(reader.Read(out.data(), out.size()), EZlibDataError);
}

// A file cut inside a chunk (its data or its CRC) fails before any byte of that chunk is
// delivered; a file too short for the block header fails at Create.
TEST(BlockReader, TruncatedFileFailsBeforeDeliveringTheCutChunk) {
  const TBytes data = test::PatternBytes(10000);
  const TBytes block = BlockFor(data, false);
  const size_t secondChunk = HeaderSize + 4 + 4096;
  for (size_t cut : {secondChunk + 2, secondChunk + 4 + 100}) {
    TMemoryStream file(TBytes(block.begin(), block.begin() + cut));
    TBlockReader reader(file);
    TBytes out(4096 + 200, 0xEE);
    EXPECT_THROW(reader.Read(out.data(), out.size()), EZlibDataError);
    EXPECT_EQ(TBytes(out.begin(), out.begin() + 4096), TBytes(data.begin(), data.begin() + 4096));
    EXPECT_EQ(TBytes(out.begin() + 4096, out.end()), TBytes(200, 0xEE));
  }
  for (size_t cut : {0, 5, 11}) {
    TMemoryStream file(TBytes(block.begin(), block.begin() + cut));
    EXPECT_THROW(TBlockReader{file}, EZlibDataError) << "cut " << cut;
  }
}

// The declared chunks end before the zlib stream does: zlib's Z_BUF_ERROR, not a data error.
TEST(BlockReader, CutZlibStreamIsInternalErrorBufError) {
  const TBytes data = test::PatternBytes(10000);
  TBytes area = test::ZlibCompress(data);
  area.resize(area.size() / 2);
  TMemoryStream file(test::WrapBlock(area, true));
  TBlockReader reader(file);
  TBytes out(data.size());
  try {
    reader.Read(out.data(), out.size());
    FAIL() << "no error";
  } catch (const EZlibInternalError& e) {
    EXPECT_EQ(e.Code, -5);
    EXPECT_STREQ(e.what(), "zlib: Internal error. Code -5");
  }
}

TEST(BlockReader, InvalidZlibDataIsDataError) {
  TBytes area = test::ZlibCompress(test::PatternBytes(500));
  area[0] = 0x00;  // not a zlib header
  TMemoryStream file(test::WrapBlock(area, true));
  TBlockReader reader(file);
  uint8_t out[10];
  try {
    reader.Read(out, sizeof(out));
    FAIL() << "no error";
  } catch (const EZlibDataError& e) {
    EXPECT_STREQ(e.what(), "zlib: Compressed data is corrupted");
  }
}

TEST(BlockReader, NegativeSizesAreDataErrors) {
  for (auto [compressedSize, storedSize] : {std::pair<uint32_t, uint32_t>{0xFFFFFFFEu, 0},
                                            {0xFFFFFFFFu, 0xFFFFFFFBu}}) {
    TBytes sizes;
    test::AppendLE32(sizes, compressedSize);
    test::AppendLE32(sizes, storedSize);
    TBytes block;
    test::AppendLE32(block, CRC32Of(sizes.data(), sizes.size()));
    block.insert(block.end(), sizes.begin(), sizes.end());
    block.resize(100);
    TMemoryStream file(block);
    EXPECT_THROW(TBlockReader{file}, EZlibDataError);
  }
}

TEST(BlockReader, ReadOfNothingLoadsNothing) {
  for (bool compressed : {false, true}) {
    TMemoryStream empty(BlockFor({}, compressed));
    TBlockReader onEmpty(empty);
    onEmpty.Read(nullptr, 0);
    EXPECT_EQ(empty.Position(), static_cast<int64_t>(HeaderSize));

    TBytes block = BlockFor(test::PatternBytes(100), compressed);
    block[HeaderSize + 4] ^= 0xFF;  // a corrupt first chunk is never touched
    TMemoryStream file(block);
    TBlockReader reader(file);
    reader.Read(nullptr, 0);
    EXPECT_EQ(file.Position(), static_cast<int64_t>(HeaderSize));
  }
}

// Reading a compressed block's data exactly can leave a final chunk (the end of the zlib stream,
// or bytes after it) unloaded; destroying the reader steps over it, so the next block is read
// from its own header.
TEST(BlockReader, DestroyLeavesTheFileRightAfterTheBlock) {
  const TBytes second = test::PatternBytes(50, 99);
  const TBytes secondBlock = BlockFor(second, false);
  int unloadedChunkCases = 0;

  auto check = [&](const TBytes& firstBlock, size_t dataSize, const TBytes& data) {
    TBytes file = firstBlock;
    file.insert(file.end(), secondBlock.begin(), secondBlock.end());
    TMemoryStream stream(file);
    {
      TBlockReader reader(stream);
      TBytes out(dataSize);
      reader.Read(out.data(), out.size());
      ASSERT_EQ(out, data);
      if (stream.Position() < static_cast<int64_t>(firstBlock.size())) ++unloadedChunkCases;
    }
    ASSERT_EQ(stream.Position(), static_cast<int64_t>(firstBlock.size()));
    EXPECT_EQ(test::ReadAll(stream, second.size()), second);
  };

  // Incompressible data of these sizes puts the stream's last bytes into a chunk of their own.
  for (size_t size = 4060; size <= 4100; ++size) {
    const TBytes data = test::PatternBytes(size, static_cast<uint32_t>(size));
    check(BlockFor(data, true), size, data);
  }
  // Two whole chunks after the end of the zlib stream.
  const TBytes data = test::PatternBytes(300, 5, false);
  TBytes area = test::ZlibCompress(data);
  area.resize(area.size() + 2 * 4096, 0);
  check(test::WrapBlock(area, true), data.size(), data);

  EXPECT_GT(unloadedChunkCases, 1);
}

}  // namespace
}  // namespace cw
