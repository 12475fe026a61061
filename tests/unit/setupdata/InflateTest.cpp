/*
 * Drives InflateStream with zlib data held in memory and checks its output, the Adler-32 it hands
 * back and its ways of failing. A test fills a TPipe, and InflatePipe passes the pipe's address as
 * the Data pointer of both callbacks. PipeRead and PipeWrite then advance that one object, so a
 * test can look at output and read count afterwards.
 */
#include "setupdata/Inflate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "BlockFixtures.h"
#include "base/Exceptions.h"

namespace cw {
namespace {

using test::TBytes;

// Source in pieces of at most ReadPiece bytes; sink that takes at most Accept bytes in total.
struct TPipe {
  explicit TPipe(TBytes In, size_t Piece = 65536) : Input(std::move(In)), ReadPiece(Piece) {}
  TBytes Input;
  size_t ReadPiece;
  size_t InputPos = 0;
  TBytes Output;
  size_t Accept = SIZE_MAX;
  int Reads = 0;
};

size_t PipeRead(void* Buffer, size_t Size, void* Data) {
  auto& p = *static_cast<TPipe*>(Data);
  ++p.Reads;
  // Never exceeds what is left, so InputPos cannot pass the end; once the input is used up the
  // result is 0.
  const size_t n = std::min({Size, p.ReadPiece, p.Input.size() - p.InputPos});
  std::memcpy(Buffer, p.Input.data() + p.InputPos, n);
  p.InputPos += n;
  return n;
}

size_t PipeWrite(const void* Buffer, size_t Size, void* Data) {
  auto& p = *static_cast<TPipe*>(Data);
  // A full sink takes 0 bytes; the short count is what makes InflateStream return false.
  const size_t n = std::min(Size, p.Accept - p.Output.size());
  const auto* b = static_cast<const uint8_t*>(Buffer);
  p.Output.insert(p.Output.end(), b, b + n);
  return n;
}

bool InflatePipe(TPipe& Pipe, uint32_t& Adler) { return InflateStream(PipeRead, PipeWrite, &Pipe, Adler); }

TEST(InflateStream, RoundTripsWithTheAdlerOfTheOutput) {
  struct {
    size_t Size, ReadPiece;
  } cases[] = {{0, 65536}, {10, 1}, {200000, 65536}, {300000, 777}};
  for (auto c : cases) {
    const TBytes data = test::PatternBytes(c.Size, 11, false);
    TPipe pipe(test::ZlibCompress(data), c.ReadPiece);
    uint32_t adler = 0;
    ASSERT_TRUE(InflatePipe(pipe, adler));
    EXPECT_EQ(pipe.Output, data);
    EXPECT_EQ(adler, adler32(1, data.data(), static_cast<uInt>(data.size())));
  }
}

// Bytes after the end of the zlib stream are not asked for once the stream has ended.
TEST(InflateStream, StopsAtTheEndOfTheStream) {
  const TBytes data = test::PatternBytes(1000);
  TPipe pipe(test::ZlibCompress(data));
  pipe.Input.resize(pipe.Input.size() + 100, 0xAB);
  uint32_t adler = 0;
  ASSERT_TRUE(InflatePipe(pipe, adler));
  EXPECT_EQ(pipe.Output, data);
  EXPECT_EQ(pipe.Reads, 1);
}

TEST(InflateStream, FalseWhenTheWriterTakesLess) {
  const TBytes data = test::PatternBytes(200000, 2, false);
  TPipe pipe(test::ZlibCompress(data));
  pipe.Accept = 70000;
  // A recognisable value, to show that a failed run leaves the caller's variable alone.
  uint32_t adler = 12345;
  EXPECT_FALSE(InflatePipe(pipe, adler));
  EXPECT_EQ(adler, 12345u);
}

TEST(InflateStream, CorruptDataAndCutStream) {
  TPipe corrupt(test::ZlibCompress(test::PatternBytes(5000)));
  // The two header bytes, read as a big-endian number, must be a multiple of 31; flipping the
  // lowest bit changes that number by one.
  corrupt.Input[1] ^= 0x01;  // header check fails
  uint32_t adler;
  EXPECT_THROW(InflatePipe(corrupt, adler), EZlibDataError);

  TPipe cut(test::ZlibCompress(test::PatternBytes(5000)));
  cut.Input.resize(cut.Input.size() - 20);
  try {
    InflatePipe(cut, adler);
    FAIL() << "no error";
  } catch (const EZlibInternalError& e) {
    // zlib's Z_BUF_ERROR: the input ran out before the stream ended.
    EXPECT_EQ(e.Code, -5);
  }
}

}  // namespace
}  // namespace cw
