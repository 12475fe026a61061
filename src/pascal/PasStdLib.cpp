/*
 * Provides the built-in routines: the names scripts use, their signatures and the code behind
 * them. A TPasStdFn value indexes both kSignatures and kImpls, so those two tables and the
 * enumeration must keep the same order. PasRunStd passes the implementation a frame in which F[0]
 * is the result and parameters start at F[1], for procedures too; var parameters are changed in
 * place. Failures are thrown as EPasRunError.
 */
#include "pascal/PasStdLib.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "base/AsciiCase.h"
#include "base/Utf8Text.h"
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
// Only the count is checked, so two swapped entries would compile and give a routine another one's
// signature.
static_assert(std::size(kSignatures) == static_cast<size_t>(TPasStdFn::Count_));

// Rows with Count_ have no entry in kSignatures or kImpls. Count_ must not reach PasStdSignature
// or PasRunStd, where it would index past the end.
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

// Strings are counted in characters (base/Utf8Text.h): an index or count names characters, and
// the byte offsets below are those of the characters they name.

// The byte offset of character Index (1-based) of S, S.size() beyond its end.
size_t OffsetOfChar(const std::string& S, int64_t Index) {
  // A character takes at least one byte, so capping at the byte size loses no valid index. In
  // 'aéb' index 3 skips two characters and gives offset 3.
  return Index <= 1 ? 0 : Utf8ByteOffset(S, static_cast<size_t>(std::min<int64_t>(Index - 1, S.size())));
}

// The byte length of Count characters of S from byte offset At.
size_t BytesOfChars(const std::string& S, size_t At, int64_t Count) {
  if (Count <= 0) return 0;
  return Utf8ByteOffset(std::string_view(S).substr(At), static_cast<size_t>(std::min<int64_t>(Count, S.size())));
}

void StdCopy(TPasValue* F) {
  const std::string& S = F[1].S;
  // An index below 1 starts at the first character without shortening the count: index 0 and count
  // 2 on 'abc' give 'ab'.
  const size_t at = OffsetOfChar(S, F[2].I);
  F[0].S = S.substr(at, BytesOfChars(S, at, F[3].I));
}

// A match counts only where it begins a character, never inside one.
void StdPos(TPasValue* F) {
  const std::string& Sub = F[1].S;
  const std::string& S = F[2].S;
  F[0].I = 0;
  if (Sub.empty()) return;
  size_t at = 0;
  int64_t index = 1;
  for (size_t found = S.find(Sub); found != std::string::npos; found = S.find(Sub, found + 1)) {
    // at and index advance together and are kept between matches, so the text is walked once. For
    // 'a' in 'éa' found is 2, at steps from 0 to 2 and index becomes 2. If at passes found, the
    // match began inside a character and the search goes on.
    for (; at < found; ++index) at += Utf8CharLength(S, at);
    if (at == found) {
      F[0].I = index;
      return;
    }
  }
}

void StdDelete(TPasValue* F) {
  std::string& S = F[1].S;
  // Unlike in StdCopy, an index below 1 does nothing.
  if (F[2].I < 1) return;
  const size_t at = OffsetOfChar(S, F[2].I);
  S.erase(at, BytesOfChars(S, at, F[3].I));
}

void StdInsert(TPasValue* F) {
  std::string& S = F[2].S;
  // Called only for its throw, before S is touched; the limit counts bytes here.
  CheckedLength(static_cast<int64_t>(S.size() + F[1].S.size()), kPasMaxStringLength);
  S.insert(OffsetOfChar(S, F[3].I), F[1].S);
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
  F[0].I = PasParseInteger(F[1].S, V) ? V : F[2].I;
}

void StdUpperCase(TPasValue* F) {
  F[0].S = UpperCaseAscii(F[1].S);
}

void StdLowerCase(TPasValue* F) {
  F[0].S = F[1].S;
  // Bytes of longer UTF-8 characters lie outside A to Z, so those characters stay intact.
  for (char& C : F[0].S)
    if (C >= 'A' && C <= 'Z') C = static_cast<char>(C - 'A' + 'a');
}

void StdStringOfChar(TPasValue* F) {
  const std::string c = Utf8Of(static_cast<uint32_t>(F[1].I));
  // Dividing the limit by the bytes per character keeps the result within kPasMaxStringLength
  // bytes.
  const size_t count = CheckedLength(F[2].I, kPasMaxStringLength / c.size());
  F[0].S.clear();
  F[0].S.reserve(count * c.size());
  for (size_t i = 0; i < count; ++i) F[0].S += c;
}

void StdLengthStr(TPasValue* F) { F[0].I = static_cast<int64_t>(Utf8CharCount(F[1].S)); }
void StdLengthArray(TPasValue* F) { F[0].I = static_cast<int64_t>(PasArrayLength(F[1].A)); }
// Cuts S to its first NewLength characters, or fills it up to them with #0.
void StdSetLengthStr(TPasValue* F) {
  std::string& S = F[1].S;
  const size_t length = CheckedLength(F[2].I, kPasMaxStringLength);
  const size_t at = Utf8ByteOffset(S, length);
  // An offset short of the end means S has more than length characters. Otherwise each missing
  // character adds one zero byte: 'é' set to length 3 grows from 2 bytes to 2 + 3 - 1 = 4.
  if (at < S.size())
    S.resize(at);
  else
    S.resize(S.size() + length - Utf8CharCount(S));
}
void StdSetLengthArray(TPasValue* F) {
  PasSetArrayLength(F[1].A, CheckedLength(F[2].I, kPasMaxArrayLength));
}

using TStdImpl = void (*)(TPasValue*);
constexpr TStdImpl kImpls[] = {
    StdCopy,      StdPos,       StdDelete,      StdInsert,      StdIntToStr,
    StdStrToInt,  StdStrToIntDef, StdUpperCase, StdLowerCase,   StdStringOfChar,
    StdLengthStr, StdLengthArray, StdSetLengthStr, StdSetLengthArray,
};
static_assert(std::size(kImpls) == static_cast<size_t>(TPasStdFn::Count_));

bool IsBlank(char C) { return C == ' ' || C == '\t'; }

int DigitValue(char C, int Base) {
  int V = -1;
  if (C >= '0' && C <= '9') V = C - '0';
  else if (C >= 'a' && C <= 'f') V = C - 'a' + 10;
  else if (C >= 'A' && C <= 'F') V = C - 'A' + 10;
  // The letter A gives 10, which is a digit in base 16 but not in base 10.
  return V < Base ? V : -1;
}

}  // namespace

std::span<const TPasStdRoutine> PasStdRoutines() { return kRoutines; }

const TPasSignature& PasStdSignature(TPasStdFn Fn) { return kSignatures[static_cast<size_t>(Fn)]; }

void PasRunStd(TPasStdFn Fn, TPasValue* Frame) { kImpls[static_cast<size_t>(Fn)](Frame); }

// Accepts leading blanks, a sign, $ for hexadecimal and then digits up to the end of the text, so
// a trailing blank fails. Value is written only on success.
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
    // Testing after each digit keeps Magnitude from overflowing 64 bits, however long the text.
    if (Magnitude > Limit) return false;
  }
  // Refuses empty text, a lone sign and a lone $.
  if (P == DigitsStart) return false;
  auto Bits = static_cast<uint32_t>(Magnitude);
  // Unsigned negation avoids signed overflow: -2147483648 has magnitude 0x80000000, which negates
  // to itself and reads as the lowest Longint. For -$1 the bits become 0xFFFFFFFF, which is -1.
  if (Negative) Bits = 0u - Bits;
  Value = static_cast<int32_t>(Bits);
  return true;
}

}  // namespace cw
