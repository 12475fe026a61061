#include "setupdata/Crc32.h"

#include "base/LittleEndian.h"

namespace cw {

namespace {

// Table[0] is the classic 256-entry byte table; Table[1..7] let the inner loop consume eight
// bytes per step (slicing by eight), which keeps the check of every block chunk cheap next to
// inflating it.
struct TCrcTables {
  uint32_t Table[8][256] = {};

  constexpr TCrcTables() {
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      Table[0][n] = c;
    }
    for (uint32_t n = 0; n < 256; ++n)
      for (int t = 1; t < 8; ++t)
        Table[t][n] = (Table[t - 1][n] >> 8) ^ Table[0][Table[t - 1][n] & 0xFF];
  }
};

// Built by the compiler, so nothing runs (or guards a first use) at run time.
constexpr TCrcTables CrcTableData;

const TCrcTables& CrcTables() { return CrcTableData; }

}  // namespace

uint32_t CRC32Continue(uint32_t CRC, const void* Buffer, size_t Length) {
  const auto& t = CrcTables().Table;
  const auto* p = static_cast<const uint8_t*>(Buffer);
  while (Length >= 8) {
    const uint32_t lo = GetLE32(p) ^ CRC;
    const uint32_t hi = GetLE32(p + 4);
    CRC = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^
          t[3][hi & 0xFF] ^ t[2][(hi >> 8) & 0xFF] ^ t[1][(hi >> 16) & 0xFF] ^ t[0][hi >> 24];
    p += 8;
    Length -= 8;
  }
  while (Length-- > 0) CRC = t[0][(CRC ^ *p++) & 0xFF] ^ (CRC >> 8);
  return CRC;
}

uint32_t CRC32Of(const void* Buffer, size_t Length) {
  return ~CRC32Continue(0xFFFFFFFFu, Buffer, Length);
}

}  // namespace cw
