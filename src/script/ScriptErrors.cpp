/*
 * Turns interpreter error codes and character offsets into the sentences shown to the user.
 * ScriptErrorMessage takes the line and column from ScriptTextPosition and the wording from the
 * interpreter, while the wrong-result message names its type through ScriptTypeName. Nothing here
 * keeps state, so the functions can be called in any order.
 */
#include "script/ScriptErrors.h"

#include <algorithm>

#include "pascal/PascalInterpreter.h"

namespace cw {

namespace {

// Indexed directly by type code, so the order must follow the codes: 0 gives "None", 8 gives
// "String".
const char* const TypeNames[] = {"None",     "Byte",    "ShortInt", "Word",   "SmallInt", "Cardinal",
                                 "Longint",  "Char",    "String",   "Real",   "Single",   "Double",
                                 "Extended", "Comp",    "Boolean",  "Variable", "Array"};

}  // namespace

std::string ScriptTypeName(int TypeCode) {
  if (TypeCode < 0 || TypeCode >= static_cast<int>(std::size(TypeNames))) return "?";
  return TypeNames[TypeCode];
}

TScriptTextPosition ScriptTextPosition(const std::string& Text, int Offset) {
  TScriptTextPosition Pos;
  const size_t End = std::min(static_cast<size_t>(std::max(Offset, 0)), Text.size());
  for (size_t J = 0; J < End; ++J) {
    if (J >= 1 && Text[J - 1] == '\n') {
      ++Pos.Line;
      Pos.Column = 1;
    }
    if (Text[J] != '\n' && Text[J] != '\r') ++Pos.Column;
  }
  return Pos;
}

std::string ScriptErrorMessage(const std::string& Text, int Code, int Position) {
  // Here Position is no text offset: 0 means parameter 1 and -1 means parameter 2. Widening before
  // the subtraction keeps the lowest int from overflowing.
  if (Code == peParameterError)
    return "Script error: error in parameter " + std::to_string(1 - static_cast<long long>(Position)) + ".";
  TScriptTextPosition Pos = ScriptTextPosition(Text, Position);
  return "Script error on line " + std::to_string(Pos.Line) + ", position " +
         std::to_string(Pos.Column) + ": " + TPascalInterpreter::ErrorText(Code) + ".";
}

std::string ScriptNotAProcedureMessage(const std::string& Name) {
  return "Script error: " + Name + " should be a procedure.";
}

std::string ScriptWrongResultTypeMessage(const std::string& Name, int ExpectedTypeCode) {
  return "Script error: the result type of function " + Name + " should be " +
         ScriptTypeName(ExpectedTypeCode) + ".";
}

}  // namespace cw
