#pragma once
// The standard CRC-32 (reflected polynomial 0xEDB88320), as zlib's crc32 computes it.
#include <cstddef>
#include <cstdint>

namespace cw {

// The finished CRC of a buffer.
uint32_t CRC32Of(const void* Buffer, size_t Length);
// Continues a running register: no initial value, no final complement. Start with 0xFFFFFFFF
// and complement at the end.
uint32_t CRC32Continue(uint32_t CRC, const void* Buffer, size_t Length);

}  // namespace cw
