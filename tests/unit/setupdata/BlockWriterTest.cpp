#include "setupdata/BlockWriter.h"

#include <gtest/gtest.h>

#include "BlockFixtures.h"
#include "base/Exceptions.h"

namespace cw {
namespace {

using test::TBytes;

TBytes WriteBlock(const TBytes& Data, bool Compress, size_t PieceSize) {
  TMemoryStream file;
  TBlockWriter writer(file, Compress);
  for (size_t at = 0; at < Data.size(); at += PieceSize)
    writer.Write(Data.data() + at, std::min(PieceSize, Data.size() - at));
  writer.Finish();
  return file.Data;
}

// A stored block is exactly the format: header with CRC, -1 and the size, then 4096-byte
// chunks each behind its CRC.
TEST(BlockWriter, StoredBlockMatchesTheFormatByteForByte) {
  for (size_t size : {0, 1, 4096, 4097, 9000}) {
    const TBytes data = test::PatternBytes(size);
    EXPECT_EQ(WriteBlock(data, false, 1000), test::WrapBlock(data, false)) << "size " << size;
  }
}

// A compressed block carries a zlib stream of the data in CRC-guarded chunks, whatever the
// pieces it was written in.
TEST(BlockWriter, CompressedBlockHoldsOneZlibStreamInCheckedChunks) {
  const std::pair<size_t, size_t> cases[] = {{5000, 1}, {200000, 4096}, {200000, 1u << 20}};
  for (auto [size, piece] : cases) {
    const TBytes expected = test::PatternBytes(size, 3, false);
    const TBytes block = WriteBlock(expected, true, piece);
    const uint32_t compressedSize = test::LE32At(block, 4);
    ASSERT_EQ(test::LE32At(block, 0), CRC32Of(block.data() + 4, 8));
    TBytes area;
    size_t at = 12;
    while (area.size() < compressedSize) {
      const size_t n = std::min<size_t>(4096, compressedSize - area.size());
      ASSERT_LE(at + 4 + n, block.size());
      EXPECT_EQ(test::LE32At(block, at), CRC32Of(block.data() + at + 4, n));
      area.insert(area.end(), block.begin() + at + 4, block.begin() + at + 4 + n);
      at += 4 + n;
    }
    EXPECT_EQ(at, block.size());
    uLongf outSize = expected.size();
    TBytes out(outSize);
    ASSERT_EQ(uncompress(out.data(), &outSize, area.data(), area.size()), Z_OK);
    EXPECT_EQ(out, expected);
  }
}

TEST(BlockWriter, WriteAfterFinishIsRefused) {
  TMemoryStream file;
  TBlockWriter writer(file, true);
  writer.Finish();
  EXPECT_THROW(writer.Write("x", 1), Exception);
  EXPECT_THROW(writer.Finish(), Exception);
}

}  // namespace
}  // namespace cw
