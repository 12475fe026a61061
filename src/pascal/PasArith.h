#pragma once
// Integer arithmetic of the script language, shared by the virtual machine and the constant
// folder so that a folded constant has exactly the value the program would compute.
//
// Values are held as int64_t. Longint arithmetic wraps to 32 bits as Delphi's does; the wide
// (Int64) arithmetic wraps to 64 bits. Wrapping goes through unsigned types, so no operation has
// undefined behaviour; division by zero is the caller's check.
#include <cstdint>

#include "pascal/PasTypes.h"

namespace cw::PasArith {

inline int64_t Wrap32(int64_t V) { return static_cast<int32_t>(static_cast<uint32_t>(V)); }

inline int64_t Normalize(int64_t V, TPasNormKind Kind) {
  auto U = static_cast<uint64_t>(V);
  switch (Kind) {
    case TPasNormKind::Byte: return static_cast<int64_t>(U & 0xFF);
    case TPasNormKind::ShortInt: return static_cast<int8_t>(static_cast<uint8_t>(U));
    case TPasNormKind::Word: return static_cast<int64_t>(U & 0xFFFF);
    case TPasNormKind::SmallInt: return static_cast<int16_t>(static_cast<uint16_t>(U));
    case TPasNormKind::Longint: return Wrap32(V);
    case TPasNormKind::Cardinal: return static_cast<int64_t>(U & 0xFFFFFFFFu);
    case TPasNormKind::Char: return static_cast<int64_t>(U & PasMaxCharCode);
  }
  return V;
}

inline int64_t Add64(int64_t A, int64_t B) {
  return static_cast<int64_t>(static_cast<uint64_t>(A) + static_cast<uint64_t>(B));
}
inline int64_t Sub64(int64_t A, int64_t B) {
  return static_cast<int64_t>(static_cast<uint64_t>(A) - static_cast<uint64_t>(B));
}
inline int64_t Mul64(int64_t A, int64_t B) {
  return static_cast<int64_t>(static_cast<uint64_t>(A) * static_cast<uint64_t>(B));
}
inline int64_t Neg64(int64_t A) { return static_cast<int64_t>(0 - static_cast<uint64_t>(A)); }
// Truncating division and its remainder; B must not be 0.
inline int64_t Div64(int64_t A, int64_t B) { return B == -1 ? Neg64(A) : A / B; }
inline int64_t Mod64(int64_t A, int64_t B) { return B == -1 ? 0 : A % B; }

// Shifts of a 32-bit value: the count is taken modulo 32 and shr is a logical shift, so that
// -1 shr 28 is 15 as in Delphi. Signed results are sign-extended from 32 bits.
inline int64_t Shl32(int64_t A, int64_t N) {
  return Wrap32(static_cast<uint32_t>(A) << (N & 31));
}
inline int64_t Shr32(int64_t A, int64_t N) {
  return Wrap32(static_cast<uint32_t>(A) >> (N & 31));
}
inline int64_t Shl64(int64_t A, int64_t N) {
  return static_cast<int64_t>(static_cast<uint64_t>(A) << (N & 63));
}
inline int64_t Shr64(int64_t A, int64_t N) {
  return static_cast<int64_t>(static_cast<uint64_t>(A) >> (N & 63));
}

}  // namespace cw::PasArith
