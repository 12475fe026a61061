#include "setupdata/Crc32.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include "BlockFixtures.h"

namespace cw {
namespace {

TEST(Crc32, KnownValues) {
  EXPECT_EQ(CRC32Of("abc", 3), 0x352441C2u);
  EXPECT_EQ(CRC32Of("", 0), 0u);
  EXPECT_EQ(CRC32Of("123456789", 9), 0xCBF43926u);
}

// Every length and start alignment around the eight-byte inner loop agrees with zlib's crc32,
// and the running form continued over pieces gives the same result.
TEST(Crc32, AgreesWithZlibAtEveryLengthAndAlignment) {
  const test::TBytes data = test::PatternBytes(300, 7);
  for (size_t start = 0; start < 9; ++start) {
    for (size_t length = 0; start + length <= data.size(); length += (length < 40 ? 1 : 37)) {
      const uint8_t* p = data.data() + start;
      const uint32_t expected = static_cast<uint32_t>(crc32(0, p, static_cast<uInt>(length)));
      ASSERT_EQ(CRC32Of(p, length), expected) << "start " << start << " length " << length;
      const size_t half = length / 3;
      uint32_t running = CRC32Continue(0xFFFFFFFFu, p, half);
      running = CRC32Continue(running, p + half, length - half);
      ASSERT_EQ(~running, expected);
    }
  }
}

}  // namespace
}  // namespace cw
