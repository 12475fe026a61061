// The file data codecs: a stream decodes in pieces of any size to its contents, and damaged
// input of either codec (cut short, bytes flipped, not a stream at all) raises the data error.
#include <gtest/gtest.h>

#include <zlib.h>
#include <zstd.h>

#include <cstring>
#include <functional>

#include "base/Exceptions.h"
#include "setupdata/FileDataCodec.h"

namespace cw {
namespace {

using TBytes = std::vector<uint8_t>;

TBytes Sample() {
  TBytes b;
  uint32_t x = 7;
  for (int i = 0; i < 200000; ++i) {
    x = x * 1103515245u + 12345u;
    b.push_back(static_cast<uint8_t>(i % 3 ? 'a' + i % 17 : x >> 16));
  }
  return b;
}

TBytes Encode(TFileDataCodec Codec, const TBytes& Data) {
  TBytes out;
  if (Codec == TFileDataCodec::Zlib) {
    uLongf size = compressBound(Data.size());
    out.resize(size);
    compress2(out.data(), &size, Data.data(), Data.size(), 9);
    out.resize(size);
  } else {
    out.resize(ZSTD_compressBound(Data.size()));
    out.resize(ZSTD_compress(out.data(), out.size(), Data.data(), Data.size(), 19));
  }
  return out;
}

// Decodes Stream fed InPiece bytes at a time into OutPiece-byte buffers, as far as it goes.
TBytes Decode(TFileDataCodec Codec, const TBytes& Stream, size_t InPiece, size_t OutPiece) {
  auto decoder = NewFileDataDecoder(Codec);
  TBytes result, out(OutPiece);
  size_t fed = 0;
  const uint8_t* in = Stream.data();
  size_t left = 0;
  while (!decoder->Ended()) {
    if (left == 0 && fed < Stream.size()) {
      in = Stream.data() + fed;
      left = std::min(InPiece, Stream.size() - fed);
      fed += left;
    }
    const size_t before = left;
    const size_t n = decoder->Decode(in, left, out.data(), out.size(), fed == Stream.size());
    result.insert(result.end(), out.begin(), out.begin() + static_cast<std::ptrdiff_t>(n));
    if (n == 0 && left == before && fed == Stream.size() && left == 0) break;
  }
  return result;
}

class FileDataCodecTest : public ::testing::TestWithParam<TFileDataCodec> {};

INSTANTIATE_TEST_SUITE_P(Codecs, FileDataCodecTest, ::testing::Values(TFileDataCodec::Zlib, TFileDataCodec::Zstd),
                         [](const auto& Info) { return Info.param == TFileDataCodec::Zlib ? "Zlib" : "Zstd"; });

TEST_P(FileDataCodecTest, DecodesInPiecesOfAnySize) {
  const TBytes data = Sample(), stream = Encode(GetParam(), data);
  for (auto [in, out] : {std::pair<size_t, size_t>{1, 1}, {7, 3}, {65536, 1 << 20}, {stream.size(), 100}}) {
    SCOPED_TRACE(std::to_string(in) + " in, " + std::to_string(out) + " out");
    EXPECT_EQ(data, Decode(GetParam(), stream, in, out));
  }
}

TEST_P(FileDataCodecTest, DamagedInputRaisesTheDataError) {
  const TBytes stream = Encode(GetParam(), Sample());
  struct TCase {
    const char* Name;
    std::function<void(TBytes&)> Damage;
  };
  const TCase cases[] = {
      {"cut short", [](TBytes& s) { s.resize(s.size() / 2); }},
      {"only the last byte missing", [](TBytes& s) { s.pop_back(); }},
      {"empty", [](TBytes& s) { s.clear(); }},
      {"header flipped", [](TBytes& s) { s[0] ^= 0xFF, s[1] ^= 0xFF; }},
      {"bytes flipped in the middle", [](TBytes& s) { for (size_t i = s.size() / 3; i < s.size() / 3 + 16; ++i) s[i] ^= 0xA5; }},
      {"not a stream at all", [](TBytes& s) { std::fill(s.begin(), s.end(), 0x5A); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TBytes damaged = stream;
    c.Damage(damaged);
    for (size_t piece : {size_t(1) << 20, size_t(13)}) {
      try {
        const TBytes out = Decode(GetParam(), damaged, piece, 4096);
        // A flip that keeps the stream well formed changes the contents: the file's checksum
        // catches that. Anything else must have raised.
        EXPECT_STREQ(c.Name, "bytes flipped in the middle");
        EXPECT_NE(Sample(), out);
      } catch (const EZlibDataError&) {
      }
    }
  }
}

TEST(FileDataCodec, TagsNameTheirCodec) {
  TFileDataCodec codec;
  ASSERT_TRUE(CodecOfTag(reinterpret_cast<const uint8_t*>("zlb\x1A"), codec));
  EXPECT_EQ(TFileDataCodec::Zlib, codec);
  ASSERT_TRUE(CodecOfTag(reinterpret_cast<const uint8_t*>("zst\x1A"), codec));
  EXPECT_EQ(TFileDataCodec::Zstd, codec);
  EXPECT_FALSE(CodecOfTag(reinterpret_cast<const uint8_t*>("zsx\x1A"), codec));
  EXPECT_EQ(0, std::memcmp(TagOfCodec(TFileDataCodec::Zstd), "zst\x1A", 4));
}

// A frame that asks for a larger window than the builder uses is refused, not allocated.
TEST(FileDataCodec, ZstdRefusesAWindowBeyondTheLimit) {
  const TBytes data(1000, 'x');
  ZSTD_CCtx* c = ZSTD_createCCtx();
  ZSTD_CCtx_setParameter(c, ZSTD_c_windowLog, ZstdWindowLogMax + 1);
  TBytes frame(ZSTD_compressBound(data.size()) + 64);
  // Without a known size the frame header carries the window.
  ZSTD_inBuffer in{data.data(), data.size(), 0};
  ZSTD_outBuffer out{frame.data(), frame.size(), 0};
  ZSTD_compressStream2(c, &out, &in, ZSTD_e_continue);
  ZSTD_inBuffer none{nullptr, 0, 0};
  ZSTD_compressStream2(c, &out, &none, ZSTD_e_end);
  ZSTD_freeCCtx(c);
  frame.resize(out.pos);
  EXPECT_THROW(Decode(TFileDataCodec::Zstd, frame, frame.size(), 4096), EZlibDataError);
}

}  // namespace
}  // namespace cw
