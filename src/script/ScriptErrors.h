#pragma once
// The texts the script host shows for errors of the script: where an error lies (line and
// column from the interpreter's character offset) and the messages for the calling protocol.
#include <string>

namespace cw {

// The name of an interpreter type code ("None", "Byte", ... "Array"); "?" for any other code.
std::string ScriptTypeName(int TypeCode);

struct TScriptTextPosition {
  int Line = 1;
  int Column = 1;
};
// The 1-based line and column of the 0-based character offset Offset into Text. A line feed
// directly before Offset is not counted, so an error at the start of a line is shown after the
// end of the line before it. Offsets before the text count as its start, offsets after it as
// its end.
TScriptTextPosition ScriptTextPosition(const std::string& Text, int Offset);

// The message for interpreter error Code at Position of Text: a parameter error names the
// parameter (1 - Position), any other error its line and column and the interpreter's text.
std::string ScriptErrorMessage(const std::string& Text, int Code, int Position);

std::string ScriptNotAProcedureMessage(const std::string& Name);
std::string ScriptWrongResultTypeMessage(const std::string& Name, int ExpectedTypeCode);

}  // namespace cw
