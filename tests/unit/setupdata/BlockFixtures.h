#pragma once
// Hand-made blocks and data for the setup data tests. Blocks are assembled here byte by byte,
// independently of TBlockWriter, so that reader and writer are each checked against the format.
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/Stream.h"
#include "setupdata/BlockReader.h"
#include "setupdata/Crc32.h"

namespace cw::test {

using TBytes = std::vector<uint8_t>;

inline void AppendLE32(TBytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

inline uint32_t LE32At(const TBytes& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
         uint32_t(b[at + 3]) << 24;
}

inline void PutLE32At(TBytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A block around a data area: the zlib stream when Compressed, else the stored bytes.
inline TBytes WrapBlock(const TBytes& Area, bool Compressed) {
  TBytes sizes;
  AppendLE32(sizes, Compressed ? static_cast<uint32_t>(Area.size()) : 0xFFFFFFFFu);
  AppendLE32(sizes, Compressed ? 0 : static_cast<uint32_t>(Area.size()));
  TBytes block;
  AppendLE32(block, CRC32Of(sizes.data(), sizes.size()));
  block.insert(block.end(), sizes.begin(), sizes.end());
  for (size_t at = 0; at < Area.size(); at += 4096) {
    const size_t n = std::min<size_t>(4096, Area.size() - at);
    AppendLE32(block, CRC32Of(Area.data() + at, n));
    block.insert(block.end(), Area.begin() + at, Area.begin() + at + n);
  }
  return block;
}

inline TBytes ZlibCompress(const TBytes& Data, int Level = 9) {
  uLongf size = compressBound(Data.size());
  TBytes out(size);
  if (compress2(out.data(), &size, Data.data(), Data.size(), Level) != Z_OK) return {};
  out.resize(size);
  return out;
}

// Deterministic bytes: Random=false gives compressible text-like data.
inline TBytes PatternBytes(size_t Size, uint32_t Seed = 1, bool Random = true) {
  TBytes b(Size);
  uint32_t x = Seed * 2654435761u + 12345;
  for (size_t i = 0; i < Size; ++i) {
    x = x * 1103515245u + 12345;
    b[i] = Random ? static_cast<uint8_t>(x >> 24) : static_cast<uint8_t>('a' + (x >> 24) % 7);
  }
  return b;
}

// Reads Count bytes through a fresh reader at the stream's position.
inline TBytes ReadAll(TStream& File, size_t Count) {
  TBlockReader reader(File);
  TBytes out(Count);
  reader.Read(out.data(), Count);
  return out;
}

}  // namespace cw::test
