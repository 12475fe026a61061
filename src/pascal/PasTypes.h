#pragma once
// The script language's types. A type is a small value: a type code, and for an array the code of
// its element type (arrays are dynamic, zero-based, of one simple element type).
//
// The codes 0 to 16 are the ones the host knows by name ("None" ... "Array"); Int64 is this
// component's own wide integer, used where Delphi widens mixed signed/unsigned arithmetic.
#include <cstdint>
#include <string>

namespace cw {

enum class TPasTypeCode : uint8_t {
  None = 0,
  Byte = 1,
  ShortInt = 2,
  Word = 3,
  SmallInt = 4,
  Cardinal = 5,
  Longint = 6,
  Char = 7,
  String = 8,
  Real = 9,
  Single = 10,
  Double = 11,
  Extended = 12,
  Comp = 13,
  Boolean = 14,
  Variable = 15,
  Array = 16,
  Int64 = 17,
};

struct TPasType {
  TPasTypeCode Code = TPasTypeCode::None;
  // Arrays only; None in a standard routine's signature stands for any array.
  TPasTypeCode Element = TPasTypeCode::None;

  constexpr TPasType() = default;
  constexpr TPasType(TPasTypeCode C, TPasTypeCode E = TPasTypeCode::None) : Code(C), Element(E) {}
  friend constexpr bool operator==(TPasType A, TPasType B) {
    return A.Code == B.Code && A.Element == B.Element;
  }
  static constexpr TPasType ArrayOf(TPasTypeCode E) { return {TPasTypeCode::Array, E}; }
};

namespace PasTypes {
constexpr TPasType None{TPasTypeCode::None};
constexpr TPasType Longint{TPasTypeCode::Longint};
constexpr TPasType Cardinal{TPasTypeCode::Cardinal};
constexpr TPasType Int64{TPasTypeCode::Int64};
constexpr TPasType Boolean{TPasTypeCode::Boolean};
constexpr TPasType Char{TPasTypeCode::Char};
constexpr TPasType String{TPasTypeCode::String};
}  // namespace PasTypes

// Integer types: Byte, ShortInt, Word, SmallInt, Cardinal, Longint, Int64.
bool PasIsInteger(TPasType T);
// Integer types, Char and Boolean: the types with ordinal values held in TPasValue::I.
bool PasIsOrdinal(TPasType T);
// Types whose value is held in TPasValue::S.
inline bool PasIsString(TPasType T) { return T.Code == TPasTypeCode::String; }
inline bool PasIsArray(TPasType T) { return T.Code == TPasTypeCode::Array; }
// Simple types a variable or an array element may have.
bool PasIsSimple(TPasType T);

// The range of an ordinal type's values.
struct TPasRange {
  int64_t Min;
  int64_t Max;
  bool Contains(int64_t V) const { return V >= Min && V <= Max; }
  bool Contains(const TPasRange& R) const { return R.Min >= Min && R.Max <= Max; }
};
TPasRange PasRangeOf(TPasType T);

// How a value is wrapped into an ordinal type's range (the low bits, sign-extended or not).
enum class TPasNormKind : uint8_t { Byte, ShortInt, Word, SmallInt, Longint, Cardinal, Char };
// A Char is a Unicode character (its code, up to U+10FFFF); arithmetic on it wraps to 21 bits,
// and a code that names no character is written as U+FFFD.
constexpr int64_t PasMaxCharCode = 0x1FFFFF;
TPasNormKind PasNormKindOf(TPasType T);

// A type's readable name ("Longint", "array of String").
std::string PasTypeName(TPasType T);

}  // namespace cw
