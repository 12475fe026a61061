// Where the host says a script error lies, and the texts of its messages.
#include <gtest/gtest.h>

#include "pascal/PasErrors.h"
#include "script/ScriptErrors.h"

namespace cw {
namespace {

struct TPositionCase {
  const char* Text;
  int Offset;
  int Line, Column;
};

TEST(ScriptErrors, LineAndColumnOfAnOffset) {
  const TPositionCase Cases[] = {
      {"begin end.", 0, 1, 1},                  // the very first character
      {"begin end.", 3, 1, 4},                  // the fourth character of the first line
      {"var\r\nX: Integer;\r\nbegin X := 1 div 0; end.", 24, 3, 7},  // CR LF not counted
      {"a\nabcde\nX", 8, 2, 6},                 // first character of a line: after the line before
      {"a\nb", 1, 1, 2},                        // the line feed itself
      {"a\n\nb", 3, 2, 1},                      // an empty line before the error
      {"abc", -1, 1, 1},                        // before the text
      {"ab\ncd", 50, 2, 3},                     // beyond the text: its end
      {"", 0, 1, 1},
  };
  for (const auto& C : Cases) {
    TScriptTextPosition P = ScriptTextPosition(C.Text, C.Offset);
    EXPECT_EQ(P.Line, C.Line) << C.Text << " @" << C.Offset;
    EXPECT_EQ(P.Column, C.Column) << C.Text << " @" << C.Offset;
  }
}

TEST(ScriptErrors, MessageTexts) {
  EXPECT_EQ(ScriptErrorMessage("x", peParameterError, 0), "Script error: error in parameter 1.");
  EXPECT_EQ(ScriptErrorMessage("x", peParameterError, -2), "Script error: error in parameter 3.");
  EXPECT_EQ(ScriptErrorMessage("ab\ncd", peUnknownIdentifier, 4),
            std::string("Script error on line 2, position 2: ") + PasErrorText(peUnknownIdentifier) + ".");
  EXPECT_EQ(ScriptNotAProcedureMessage("DeInitializeSetup"),
            "Script error: DeInitializeSetup should be a procedure.");
  EXPECT_EQ(ScriptWrongResultTypeMessage("NextButtonClick", 14),
            "Script error: the result type of function NextButtonClick should be Boolean.");
  EXPECT_EQ(ScriptWrongResultTypeMessage("F", 8), "Script error: the result type of function F should be String.");
}

TEST(ScriptErrors, TypeNames) {
  const char* Names[] = {"None",   "Byte",   "ShortInt", "Word",     "SmallInt", "Cardinal",
                         "Longint", "Char",  "String",   "Real",     "Single",   "Double",
                         "Extended", "Comp", "Boolean",  "Variable", "Array"};
  for (int Code = 0; Code <= 16; ++Code) EXPECT_EQ(ScriptTypeName(Code), Names[Code]);
  EXPECT_EQ(ScriptTypeName(17), "?");
  EXPECT_EQ(ScriptTypeName(-1), "?");
}

}  // namespace
}  // namespace cw
