/*
 * Checks a bitmap file from the front: signature, header size, dimensions, depth and compression,
 * then whether colour table and pixel rows fit into the bytes at hand. U32 and U16 do no bounds
 * checks, so the size test at the top has to stay ahead of the field reads. Info is filled only
 * after the last test, so a rejected file leaves it unchanged.
 */
#include "setupdata/BitmapFile.h"

namespace cw {

namespace {

uint32_t U32(const std::vector<uint8_t>& B, size_t At) {
  return B[At] | (B[At + 1] << 8) | (B[At + 2] << 16) | (uint32_t(B[At + 3]) << 24);
}
uint16_t U16(const std::vector<uint8_t>& B, size_t At) { return uint16_t(B[At] | (B[At + 1] << 8)); }

constexpr size_t FileHeaderSize = 14, InfoHeaderSize = 40;
constexpr int32_t MaxSide = 8192;
constexpr uint32_t BiRgb = 0, BiRle8 = 1, BiRle4 = 2, BiBitFields = 3;

}  // namespace

bool ReadBitmapFileInfo(const std::vector<uint8_t>& File, TBitmapFileInfo& Info) {
  if (File.size() < FileHeaderSize + InfoHeaderSize || File[0] != 'B' || File[1] != 'M') return false;
  const uint32_t bitsOffset = U32(File, 10);
  const uint32_t headerSize = U32(File, 14);
  if (headerSize < InfoHeaderSize || headerSize > File.size() - FileHeaderSize) return false;
  const int32_t width = static_cast<int32_t>(U32(File, 18));
  const int32_t height = static_cast<int32_t>(U32(File, 22));
  const uint16_t planes = U16(File, 26), bitCount = U16(File, 28);
  const uint32_t compression = U32(File, 30);
  uint32_t colorsUsed = U32(File, 46);
  if (width <= 0 || width > MaxSide || height == 0 || height < -MaxSide || height > MaxSide || planes != 1)
    return false;
  switch (bitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return false;
  }
  const bool rle = compression == BiRle8 || compression == BiRle4;
  if (compression == BiRle8 && bitCount != 8) return false;
  if (compression == BiRle4 && bitCount != 4) return false;
  if (compression == BiBitFields && bitCount != 16 && bitCount != 32) return false;
  if (compression > BiBitFields) return false;
  if (rle && height < 0) return false;
  if (bitCount <= 8) {
    const uint32_t most = 1u << bitCount;
    // A count of 0 stands for the full table, and a larger one is cut to it: 8 bits give 256
    // entries, 1024 bytes.
    if (colorsUsed == 0 || colorsUsed > most) colorsUsed = most;
  } else {
    colorsUsed = 0;
  }
  uint64_t tableEnd = FileHeaderSize + uint64_t(headerSize) + uint64_t(colorsUsed) * 4;
  // After a plain 40-byte header the three colour masks follow as 12 extra bytes; longer headers
  // contain them.
  if (compression == BiBitFields && headerSize == InfoHeaderSize) tableEnd += 12;
  if (bitsOffset < tableEnd || bitsOffset > File.size()) return false;
  if (!rle) {
    // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4 units, so
    // 16 bytes.
    const uint64_t stride = ((uint64_t(width) * bitCount + 31) / 32) * 4;
    const uint64_t rows = static_cast<uint64_t>(height < 0 ? -int64_t(height) : height);
    if (stride * rows > File.size() - bitsOffset) return false;
  }
  Info.Width = width;
  Info.Height = height;
  Info.BitCount = bitCount;
  Info.InfoOffset = FileHeaderSize;
  Info.BitsOffset = bitsOffset;
  return true;
}

}  // namespace cw
