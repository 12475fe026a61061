#pragma once
// Little-endian integers in byte buffers, as every structure of the setup data stores them.
#include <cstdint>

namespace cw {

inline uint16_t GetLE16(const uint8_t* p) { return static_cast<uint16_t>(uint16_t(p[0]) | uint16_t(p[1]) << 8); }
inline int16_t GetLE16Signed(const uint8_t* p) { return static_cast<int16_t>(GetLE16(p)); }
inline uint32_t GetLE32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline int32_t GetLE32Signed(const uint8_t* p) { return static_cast<int32_t>(GetLE32(p)); }
// An integer of Width bytes (at most 8).
inline uint64_t GetLE(const uint8_t* p, unsigned Width) {
  uint64_t v = 0;
  for (unsigned i = 0; i < Width; ++i) v |= uint64_t(p[i]) << (8 * i);
  return v;
}

inline void PutLE(uint8_t* p, unsigned Width, uint64_t v) {
  for (unsigned i = 0; i < Width; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline void PutLE32(uint8_t* p, uint32_t v) { PutLE(p, 4, v); }
inline void PutLE16(uint8_t* p, uint16_t v) { PutLE(p, 2, v); }

// Appends v to a byte container (std::vector<uint8_t>, std::string).
template <typename TBytes>
void AppendLE16(TBytes& Bytes, uint16_t v) {
  uint8_t b[2];
  PutLE16(b, v);
  Bytes.insert(Bytes.end(), b, b + 2);
}
template <typename TBytes>
void AppendLE32(TBytes& Bytes, uint32_t v) {
  uint8_t b[4];
  PutLE32(b, v);
  Bytes.insert(Bytes.end(), b, b + 4);
}

}  // namespace cw
