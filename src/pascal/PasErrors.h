#pragma once
// Error codes and texts of the Pascal script interpreter, and the exception that carries an error
// from the point of detection to the interpreter's entry points (which turn it into LastError).
//
// The codes are the component's own. The script host relies on three of them: 0 (no error),
// 3 (unknown identifier; at position -1 when a routine to run does not exist) and 22 (a parameter
// of a routine to run does not fit; the position is 1 - the parameter's 1-based number).
#include <stdexcept>
#include <string>

namespace cw {

enum TPasErrorCode : int {
  peNone = 0,
  peInternalError = 1,
  peDuplicateIdentifier = 2,
  peUnknownIdentifier = 3,
  peIdentifierExpected = 4,
  peSemicolonExpected = 5,
  peBeginExpected = 6,
  peEndExpected = 7,
  peUnexpectedEndOfFile = 8,
  peSyntaxError = 9,
  peTypeMismatch = 10,
  peCloseParenExpected = 11,
  peThenExpected = 12,
  peDoExpected = 13,
  peAssignmentExpected = 14,
  peInvalidNumber = 15,
  peUnterminatedString = 16,
  peUnterminatedComment = 17,
  peVariableExpected = 18,
  peConstantExpected = 19,
  peInvalidType = 20,
  peWrongParameterCount = 21,
  peParameterError = 22,
  peUntilExpected = 23,
  peToExpected = 24,
  peOfExpected = 25,
  peColonExpected = 26,
  peInvalidCharacter = 27,
  peNotInLoop = 28,
  peUnsatisfiedForward = 29,
  peInvalidDeclaration = 30,
  peTooComplex = 31,
  peConstantOutOfRange = 32,
  peNotSupported = 33,
  peCloseBracketExpected = 34,
  peNoResultValue = 35,
  peHeadingMismatch = 36,
  pePeriodExpected = 37,
  peDuplicateCaseLabel = 38,
  // Run-time errors.
  peDivisionByZero = 40,
  peStringIndexOutOfRange = 41,
  peArrayIndexOutOfRange = 42,
  peStackOverflow = 43,
  peOutOfMemory = 44,
  peScriptStopped = 45,
  peNativeCallFailed = 46,
  peInvalidInteger = 47,
  peNotRunnable = 48,
};

// The fixed text for a code ("Unknown identifier"); "Unknown error" for codes it does not know.
const char* PasErrorText(int Code);

struct TPasError {
  int Code = peNone;
  int Position = 0;    // 0-based character offset into the compiled text
  std::string Detail;  // the text with the offending name or value, for diagnostics
};

// Thrown inside the compiler and the virtual machine; caught by TPascalInterpreter.
class EPasError : public std::runtime_error {
public:
  EPasError(int Code, int Position, const std::string& Detail = {});
  int Code;
  int Position;
  std::string Detail;
};

// Thrown by run-time operations (standard routines, the virtual machine's checks); the machine
// adds the position of the failing instruction and turns it into an EPasError.
struct EPasRunError {
  int Code;
  std::string Detail;
};

}  // namespace cw
