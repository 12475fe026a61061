/*
 * Turns numeric error codes into readable text and builds the exception that carries an error.
 * PasErrorText finds a code's fixed wording in one constant table; MessageOf adds the detail, and
 * EPasError hands the result to std::runtime_error, so what() gives the complete message while
 * code, position and detail stay readable as separate members.
 */
#include "pascal/PasErrors.h"

namespace cw {

namespace {

struct TErrorTextEntry {
  int Code;
  const char* Text;
};

// Rows are matched by code, not by index, so the gap between 38 and 40 does no harm and the order
// is free. A code added to the enum needs a row here too; without one it reads as "Unknown error".
constexpr TErrorTextEntry kErrorTexts[] = {
    {peNone, "No error"},
    {peInternalError, "Internal error"},
    {peDuplicateIdentifier, "Duplicate identifier"},
    {peUnknownIdentifier, "Unknown identifier"},
    {peIdentifierExpected, "Identifier expected"},
    {peSemicolonExpected, "Semicolon (';') expected"},
    {peBeginExpected, "'BEGIN' expected"},
    {peEndExpected, "'END' expected"},
    {peUnexpectedEndOfFile, "Unexpected end of file"},
    {peSyntaxError, "Syntax error"},
    {peTypeMismatch, "Type mismatch"},
    {peCloseParenExpected, "Closing parenthesis (')') expected"},
    {peThenExpected, "'THEN' expected"},
    {peDoExpected, "'DO' expected"},
    {peAssignmentExpected, "Assignment (':=') expected"},
    {peInvalidNumber, "Invalid number"},
    {peUnterminatedString, "Unterminated string"},
    {peUnterminatedComment, "Unterminated comment"},
    {peVariableExpected, "Variable expected"},
    {peConstantExpected, "Constant expression expected"},
    {peInvalidType, "Invalid type"},
    {peWrongParameterCount, "Wrong number of parameters"},
    {peParameterError, "Invalid parameter"},
    {peUntilExpected, "'UNTIL' expected"},
    {peToExpected, "'TO' or 'DOWNTO' expected"},
    {peOfExpected, "'OF' expected"},
    {peColonExpected, "Colon (':') expected"},
    {peInvalidCharacter, "Invalid character"},
    {peNotInLoop, "BREAK or CONTINUE outside of a loop"},
    {peUnsatisfiedForward, "Forward declaration without a body"},
    {peInvalidDeclaration, "Invalid declaration"},
    {peTooComplex, "Nesting too deep or routine too large"},
    {peConstantOutOfRange, "Constant out of range"},
    {peNotSupported, "Not supported by this script language"},
    {peCloseBracketExpected, "Closing bracket (']') expected"},
    {peNoResultValue, "Procedure has no value"},
    {peHeadingMismatch, "Heading differs from the forward declaration"},
    {pePeriodExpected, "Period ('.') expected"},
    {peDuplicateCaseLabel, "Duplicate case label"},
    {peDivisionByZero, "Division by zero"},
    {peStringIndexOutOfRange, "String index out of range"},
    {peArrayIndexOutOfRange, "Array index out of range"},
    {peStackOverflow, "Stack overflow"},
    {peOutOfMemory, "Out of memory"},
    {peScriptStopped, "Script stopped"},
    {peNativeCallFailed, "Call of a registered routine failed"},
    {peInvalidInteger, "Invalid integer value"},
    {peNotRunnable, "Routine cannot be run now"},
};

// Joins text and detail with a colon: peUnknownIdentifier with the detail FOO gives "Unknown
// identifier: FOO". An empty detail leaves the fixed text alone, with no trailing colon.
std::string MessageOf(int Code, const std::string& Detail) {
  std::string Text = PasErrorText(Code);
  if (!Detail.empty()) Text += ": " + Detail;
  return Text;
}

}  // namespace

// A linear search where the first match wins. The returned pointer refers to a string literal, so
// callers may keep it without copying.
const char* PasErrorText(int Code) {
  for (const auto& Entry : kErrorTexts)
    if (Entry.Code == Code) return Entry.Text;
  return "Unknown error";
}

EPasError::EPasError(int Code, int Position, const std::string& Detail)
    : std::runtime_error(MessageOf(Code, Detail)), Code(Code), Position(Position), Detail(Detail) {}

}  // namespace cw
