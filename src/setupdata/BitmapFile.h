#pragma once
// The wizard pictures as the setup data carries them: Windows bitmap files. The check here is
// what drawing one relies on, so a picture that passes can be handed to the system as it is.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace cw {

struct TBitmapFileInfo {
  int32_t Width = 0, Height = 0;  // Height as stored: negative for a top-down bitmap
  uint16_t BitCount = 0;
  size_t InfoOffset = 14;  // the BITMAPINFO (header and colour table) starts here
  size_t BitsOffset = 0;   // the pixel rows start here
};

// True when File is a bitmap file whose header, colour table and pixel rows all lie inside it:
// "BM", a BITMAPINFOHEADER (or a later version of it), a positive width and a non-zero height
// up to 8192, 1, 4, 8, 16, 24 or 32 bits per pixel, uncompressed or bit fields (or run-length
// encoded for 4 and 8 bits).
bool ReadBitmapFileInfo(const std::vector<uint8_t>& File, TBitmapFileInfo& Info);

}  // namespace cw
