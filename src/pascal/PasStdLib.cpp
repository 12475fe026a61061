/*
 * Implements the script's standard routines as functions on a frame of slots, and holds the tables
 * that describe them. PasStdRoutines gives the names and how the compiler treats them,
 * PasStdSignature the parameters, and PasRunStd runs the function; the last two index their tables
 * directly by TPasStdFn. A routine with a var parameter changes it in the argument's own slot.
 * Errors leave as EPasRunError without a source position, which the virtual machine adds.
 */
#include "pascal/PasStdLib.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "base/AsciiCase.h"
#include "pascal/PasErrors.h"

namespace cw {

namespace {

using PasTypes::Int64;
using PasTypes::Longint;
using PasTypes::String;
constexpr TPasType kAnyArray = TPasType::ArrayOf(TPasTypeCode::None);
constexpr TPasParamMode kVal = TPasParamMode::Value;
constexpr TPasParamMode kVar = TPasParamMode::Var;

TPasSignature Sig(const char* Name, std::vector<TPasParam> Params, TPasType Result) {
  return {Name, std::move(Params), Result};
}

// Indexed by TPasStdFn, so the rows must keep the order of the enumerators: COPY is row 0, the two
// LENGTH rows are 10 and 11. The assertion below checks the number of rows, not their order.
const TPasSignature kSignatures[] = {
    Sig("COPY", {{"S", String, kVal}, {"INDEX", Longint, kVal}, {"COUNT", Longint, kVal}}, String),
    Sig("POS", {{"SUBSTR", String, kVal}, {"S", String, kVal}}, Longint),
    Sig("DELETE", {{"S", String, kVar}, {"INDEX", Longint, kVal}, {"COUNT", Longint, kVal}}, {}),
    Sig("INSERT", {{"SOURCE", String, kVal}, {"S", String, kVar}, {"INDEX", Longint, kVal}}, {}),
    Sig("INTTOSTR", {{"I", Int64, kVal}}, String),
    Sig("STRTOINT", {{"S", String, kVal}}, Longint),
    Sig("STRTOINTDEF", {{"S", String, kVal}, {"DEFAULT", Longint, kVal}}, Longint),
    Sig("UPPERCASE", {{"S", String, kVal}}, String),
    Sig("LOWERCASE", {{"S", String, kVal}}, String),
    Sig("STRINGOFCHAR", {{"C", PasTypes::Char, kVal}, {"COUNT", Longint, kVal}}, String),
    Sig("LENGTH", {{"S", String, kVal}}, Longint),
    Sig("LENGTH", {{"A", kAnyArray, kVal}}, Longint),
    Sig("SETLENGTH", {{"S", String, kVar}, {"NEWLENGTH", Longint, kVal}}, {}),
    Sig("SETLENGTH", {{"A", kAnyArray, kVar}, {"NEWLENGTH", Longint, kVal}}, {}),
};
static_assert(std::size(kSignatures) == static_cast<size_t>(TPasStdFn::Count_));

// Count_ marks a name with no run-time function behind it; it is one past the last table row, so
// it must not reach PasRunStd or PasStdSignature.
constexpr TPasStdRoutine kRoutines[] = {
    {"LENGTH", TPasStdForm::Length, TPasStdFn::LengthStr},
    {"COPY", TPasStdForm::Call, TPasStdFn::Copy},
    {"POS", TPasStdForm::Call, TPasStdFn::Pos},
    {"DELETE", TPasStdForm::Call, TPasStdFn::Delete},
    {"INSERT", TPasStdForm::Call, TPasStdFn::Insert},
    {"SETLENGTH", TPasStdForm::SetLength, TPasStdFn::SetLengthStr},
    {"INTTOSTR", TPasStdForm::Call, TPasStdFn::IntToStr},
    {"STRTOINT", TPasStdForm::Call, TPasStdFn::StrToInt},
    {"STRTOINTDEF", TPasStdForm::Call, TPasStdFn::StrToIntDef},
    {"UPPERCASE", TPasStdForm::Call, TPasStdFn::UpperCase},
    {"LOWERCASE", TPasStdForm::Call, TPasStdFn::LowerCase},
    {"CHR", TPasStdForm::Chr, TPasStdFn::Count_},
    {"ORD", TPasStdForm::Ord, TPasStdFn::Count_},
    {"INC", TPasStdForm::Inc, TPasStdFn::Count_},
    {"DEC", TPasStdForm::Dec, TPasStdFn::Count_},
    {"STRINGOFCHAR", TPasStdForm::Call, TPasStdFn::StringOfChar},
    {"GETARRAYLENGTH", TPasStdForm::Call, TPasStdFn::LengthArray},
    {"SETARRAYLENGTH", TPasStdForm::Call, TPasStdFn::SetLengthArray},
};

// A requested length: negative counts as 0, beyond the limit is an error.
size_t CheckedLength(int64_t Requested, size_t Limit) {
  if (Requested <= 0) return 0;
  if (static_cast<uint64_t>(Requested) > Limit) throw EPasRunError{peOutOfMemory, {}};
  return static_cast<size_t>(Requested);
}

void StdCopy(TPasValue* F) {
  const std::string& S = F[1].S;
  int64_t Len = static_cast<int64_t>(S.size());
  int64_t Start = std::max<int64_t>(F[2].I - 1, 0);
  int64_t Count = F[3].I;
  // Cuts the count to what is left of S: for 'hello', index 4 and count 10, Start is 3 and Count
  // becomes 2, giving 'lo'. A Start beyond the end makes Count negative, which yields an empty
  // string.
  if (Count > Len || Start + Count > Len) Count = Len - Start;
  F[0].S = Count > 0 ? S.substr(static_cast<size_t>(Start), static_cast<size_t>(Count)) : "";
}

void StdPos(TPasValue* F) {
  // find would report an empty substring at offset 0, hence position 1; here it counts as not
  // found and gives 0.
  size_t At = F[1].S.empty() ? std::string::npos : F[2].S.find(F[1].S);
  F[0].I = At == std::string::npos ? 0 : static_cast<int64_t>(At) + 1;
}

void StdDelete(TPasValue* F) {
  std::string& S = F[1].S;
  int64_t Len = static_cast<int64_t>(S.size());
  int64_t Index = F[2].I, Count = F[3].I;
  // Unlike in StdCopy, an index below 1 is not moved up to 1: the string stays as it is.
  if (Index < 1 || Index > Len || Count <= 0) return;
  Count = std::min(Count, Len - Index + 1);
  S.erase(static_cast<size_t>(Index - 1), static_cast<size_t>(Count));
}

void StdInsert(TPasValue* F) {
  std::string& S = F[2].S;
  // An index below 1 inserts at the front and one past the end appends: for 'abc' the index is
  // held within 1 to 4.
  int64_t Index = std::clamp<int64_t>(F[3].I, 1, static_cast<int64_t>(S.size()) + 1);
  // Called for its error alone, and before the insertion, so that S is unchanged when the joined
  // length is over the limit.
  CheckedLength(static_cast<int64_t>(S.size() + F[1].S.size()), kPasMaxStringLength);
  S.insert(static_cast<size_t>(Index - 1), F[1].S);
}

void StdIntToStr(TPasValue* F) { F[0].S = std::to_string(F[1].I); }

void StdStrToInt(TPasValue* F) {
  int32_t V;
  if (!PasParseInteger(F[1].S, V))
    throw EPasRunError{peInvalidInteger, "'" + F[1].S + "' is not a valid integer value"};
  F[0].I = V;
}

void StdStrToIntDef(TPasValue* F) {
  int32_t V;
  // V is read only after a successful parse; it has no value otherwise.
  F[0].I = PasParseInteger(F[1].S, V) ? V : F[2].I;
}

void StdUpperCase(TPasValue* F) {
  F[0].S = UpperCaseAscii(F[1].S);
}

void StdLowerCase(TPasValue* F) {
  F[0].S = F[1].S;
  for (char& C : F[0].S)
    if (C >= 'A' && C <= 'Z') C = static_cast<char>(C - 'A' + 'a');
}

void StdStringOfChar(TPasValue* F) {
  F[0].S.assign(CheckedLength(F[2].I, kPasMaxStringLength), static_cast<char>(F[1].I));
}

void StdLengthStr(TPasValue* F) { F[0].I = static_cast<int64_t>(F[1].S.size()); }
void StdLengthArray(TPasValue* F) { F[0].I = static_cast<int64_t>(PasArrayLength(F[1].A)); }
// Growing the string fills the new part with zero characters; shrinking it cuts the tail.
void StdSetLengthStr(TPasValue* F) { F[1].S.resize(CheckedLength(F[2].I, kPasMaxStringLength)); }
void StdSetLengthArray(TPasValue* F) {
  PasSetArrayLength(F[1].A, CheckedLength(F[2].I, kPasMaxArrayLength));
}

using TStdImpl = void (*)(TPasValue*);
// Must follow the order of TPasStdFn, as kSignatures does; a swapped pair would still compile,
// since the functions share one type.
constexpr TStdImpl kImpls[] = {
    StdCopy,      StdPos,       StdDelete,      StdInsert,      StdIntToStr,
    StdStrToInt,  StdStrToIntDef, StdUpperCase, StdLowerCase,   StdStringOfChar,
    StdLengthStr, StdLengthArray, StdSetLengthStr, StdSetLengthArray,
};
static_assert(std::size(kImpls) == static_cast<size_t>(TPasStdFn::Count_));

bool IsBlank(char C) { return C == ' ' || C == '\t'; }

// Gives -1 for a character that is no digit in Base: 'a' is 10 in base 16 but -1 in base 10.
int DigitValue(char C, int Base) {
  int V = -1;
  if (C >= '0' && C <= '9') V = C - '0';
  else if (C >= 'a' && C <= 'f') V = C - 'a' + 10;
  else if (C >= 'A' && C <= 'F') V = C - 'A' + 10;
  return V < Base ? V : -1;
}

}  // namespace

std::span<const TPasStdRoutine> PasStdRoutines() { return kRoutines; }

const TPasSignature& PasStdSignature(TPasStdFn Fn) { return kSignatures[static_cast<size_t>(Fn)]; }

void PasRunStd(TPasStdFn Fn, TPasValue* Frame) { kImpls[static_cast<size_t>(Fn)](Frame); }

// Value is written only on success. Blanks are skipped in front but not behind, so '12 ' is
// rejected.
bool PasParseInteger(std::string_view Text, int32_t& Value) {
  size_t P = 0;
  while (P < Text.size() && IsBlank(Text[P])) ++P;
  bool Negative = false;
  if (P < Text.size() && (Text[P] == '+' || Text[P] == '-')) Negative = Text[P++] == '-';
  int Base = 10;
  if (P < Text.size() && Text[P] == '$') {
    Base = 16;
    ++P;
  }
  // Hexadecimal may use all 32 bits ($FFFFFFFF is -1); decimal must fit a Longint.
  const uint64_t Limit = Base == 16 ? 0xFFFFFFFFull : (Negative ? 0x80000000ull : 0x7FFFFFFFull);
  uint64_t Magnitude = 0;
  size_t DigitsStart = P;
  for (; P < Text.size(); ++P) {
    int D = DigitValue(Text[P], Base);
    if (D < 0) return false;
    Magnitude = Magnitude * Base + static_cast<uint64_t>(D);
    // Testing after each digit keeps Magnitude within 32 bits before the next multiplication, so a
    // text of any length cannot overflow the 64-bit sum.
    if (Magnitude > Limit) return false;
  }
  // No digits followed the blanks, sign or '$', as in an empty text, '-' or '$'.
  if (P == DigitsStart) return false;
  auto Bits = static_cast<uint32_t>(Magnitude);
  // Negating as unsigned avoids signed overflow: '-2147483648' has magnitude 0x80000000, whose
  // negation is the same bits, the smallest Longint. With hexadecimal, '-$FFFFFFFF' gives 1.
  if (Negative) Bits = 0u - Bits;
  Value = static_cast<int32_t>(Bits);
  return true;
}

}  // namespace cw
