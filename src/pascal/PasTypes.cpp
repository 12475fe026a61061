#include "pascal/PasTypes.h"

#include <limits>

namespace cw {

bool PasIsInteger(TPasType T) {
  switch (T.Code) {
    case TPasTypeCode::Byte:
    case TPasTypeCode::ShortInt:
    case TPasTypeCode::Word:
    case TPasTypeCode::SmallInt:
    case TPasTypeCode::Cardinal:
    case TPasTypeCode::Longint:
    case TPasTypeCode::Int64:
      return true;
    default:
      return false;
  }
}

bool PasIsOrdinal(TPasType T) {
  return PasIsInteger(T) || T.Code == TPasTypeCode::Char || T.Code == TPasTypeCode::Boolean;
}

bool PasIsSimple(TPasType T) { return PasIsOrdinal(T) || PasIsString(T); }

TPasRange PasRangeOf(TPasType T) {
  switch (T.Code) {
    case TPasTypeCode::Byte:
      return {0, 255};
    case TPasTypeCode::Char:
      return {0, PasMaxCharCode};
    case TPasTypeCode::ShortInt:
      return {-128, 127};
    case TPasTypeCode::Word:
      return {0, 65535};
    case TPasTypeCode::SmallInt:
      return {-32768, 32767};
    case TPasTypeCode::Cardinal:
      return {0, 0xFFFFFFFFLL};
    case TPasTypeCode::Longint:
      return {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
    case TPasTypeCode::Boolean:
      return {0, 1};
    default:
      return {std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()};
  }
}

TPasNormKind PasNormKindOf(TPasType T) {
  switch (T.Code) {
    case TPasTypeCode::Byte:
      return TPasNormKind::Byte;
    case TPasTypeCode::Char:
      return TPasNormKind::Char;
    case TPasTypeCode::ShortInt:
      return TPasNormKind::ShortInt;
    case TPasTypeCode::Word:
      return TPasNormKind::Word;
    case TPasTypeCode::SmallInt:
      return TPasNormKind::SmallInt;
    case TPasTypeCode::Cardinal:
      return TPasNormKind::Cardinal;
    default:
      return TPasNormKind::Longint;
  }
}

namespace {

// The names are indexed by the numeric type code, so a new code needs its name at the same
// position; a code past the table gives "?".
const char* CodeName(TPasTypeCode C) {
  static const char* const kNames[] = {"None",   "Byte",   "ShortInt", "Word",     "SmallInt",
                                       "Cardinal", "Longint", "Char",   "String",   "Real",
                                       "Single", "Double", "Extended", "Comp",     "Boolean",
                                       "Variable", "Array",  "Int64"};
  auto Index = static_cast<size_t>(C);
  return Index < std::size(kNames) ? kNames[Index] : "?";
}

}  // namespace

std::string PasTypeName(TPasType T) {
  if (T.Code == TPasTypeCode::Array) {
    // An element type of None is the "any array" of a standard routine's signature.
    if (T.Element == TPasTypeCode::None) return "array";
    return std::string("array of ") + CodeName(T.Element);
  }
  return CodeName(T.Code);
}

}  // namespace cw
