#pragma once
// The interpreter's standard routines: Length, Copy, Pos, Delete, Insert, SetLength, IntToStr,
// StrToInt, StrToIntDef, UpperCase, LowerCase, Chr, Ord, Inc, Dec, StringOfChar, GetArrayLength
// and SetArrayLength. Most are run-time functions on a frame of slots (result in slot 0,
// arguments from slot 1); Length and SetLength pick the function by their argument's type, and
// Chr, Ord, Inc and Dec are compiled in line.
#include <cstdint>
#include <span>
#include <string_view>

#include "pascal/PasSymbols.h"
#include "pascal/PasValue.h"

namespace cw {

enum class TPasStdFn : uint8_t {
  Copy, Pos, Delete, Insert, IntToStr, StrToInt, StrToIntDef, UpperCase, LowerCase, StringOfChar,
  LengthStr, LengthArray, SetLengthStr, SetLengthArray,
  Count_
};

// How the compiler treats a standard routine's name.
enum class TPasStdForm : uint8_t { Call, Length, SetLength, Ord, Chr, Inc, Dec };

struct TPasStdRoutine {
  const char* Name;  // upper case
  TPasStdForm Form;
  TPasStdFn Fn;      // Call only
};

std::span<const TPasStdRoutine> PasStdRoutines();
const TPasSignature& PasStdSignature(TPasStdFn Fn);
// Runs Fn on Frame; raises EPasRunError for a run-time error.
void PasRunStd(TPasStdFn Fn, TPasValue* Frame);

// Reads a Longint written as the standard routines accept it: blanks before it, an optional sign,
// decimal digits or "$" and hexadecimal digits. False when Text is not such a number.
bool PasParseInteger(std::string_view Text, int32_t& Value);

}  // namespace cw
