#include "setupdata/Crc32.h"

#include <zlib.h>

namespace cw {

// zlib's own: every program that reads setup data links zlib, and with it these tables
// (inflate checks gzip headers with them), so a second set of tables of ours would only add to
// the program. zlib's register is complemented on the way in and out.
uint32_t CRC32Continue(uint32_t CRC, const void* Buffer, size_t Length) {
  return ~static_cast<uint32_t>(crc32_z(~CRC, static_cast<const Bytef*>(Buffer), Length));
}

uint32_t CRC32Of(const void* Buffer, size_t Length) {
  return ~CRC32Continue(0xFFFFFFFFu, Buffer, Length);
}

}  // namespace cw
