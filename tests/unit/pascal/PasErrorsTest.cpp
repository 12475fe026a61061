// Compile-time and run-time errors: their codes and positions (0-based character offsets), and
// how those positions read as the line and column the script host shows.
#include <gtest/gtest.h>

#include "PasTestUtil.h"

namespace cw {
namespace {

using namespace pastest;

// The error is expected where the text At first occurs in Source; "<eof>" is the end.
struct TErrorCase {
  const char* Name;
  const char* Source;
  int Code;
  // The first occurrence of this text marks the position, so it is made long enough to pass over
  // earlier matches: "A: S" skips the first A and gives 16 in the duplicate variable case.
  const char* At;
};

int ExpectedPosition(const TErrorCase& C) {
  std::string Source = C.Source;
  // The end of the source needs its own mark because no text stands there to search for.
  if (std::string(C.At) == "<eof>") return static_cast<int>(Source.size());
  size_t At = Source.find(C.At);
  // A text that is not found gives -100, which is no valid offset, so a mistyped case fails and
  // does not pass by accident.
  return At == std::string::npos ? -100 : static_cast<int>(At);
}

// The positions follow a pattern. A missing word is reported at the token found in its place, as
// begin where a semicolon was due. A value of the wrong type is reported at the value, but unfit
// operands at the operator, as in 1 - 'ab'. Unclosed strings and comments are reported where they
// open, and a forward declaration without a body at its heading. A case label inside an earlier
// range is a duplicate: 3 lies in 1..5. Constants are checked too, so 1 div 0 and 300 for a Byte
// do not compile.
const TErrorCase kCompileErrors[] = {
    {"unknown variable", "begin X := 1; end.", peUnknownIdentifier, "X :="},
    {"unknown routine", "begin Foo(1); end.", peUnknownIdentifier, "Foo"},
    {"unknown type", "var A: Strin; begin end.", peUnknownIdentifier, "Strin"},
    {"duplicate variable", "var A: Integer; A: String; begin end.", peDuplicateIdentifier, "A: S"},
    {"duplicate routine", "procedure P; begin end; function P: Integer; begin end;",
     peDuplicateIdentifier, "P: Integer"},
    {"missing semicolon", "var A: Integer\nbegin end.", peSemicolonExpected, "begin"},
    {"missing semicolon between statements", "var A: Integer; begin A := 1 A := 2 end.",
     peSemicolonExpected, "A := 2"},
    {"missing then", "begin if True do ; end.", peThenExpected, "do"},
    {"missing do", "var I: Integer; begin for I := 1 to 2 then ; end.", peDoExpected, "then"},
    {"missing to", "var I: Integer; begin for I := 1 upto 2 do ; end.", peToExpected, "upto"},
    {"equals for assignment", "var A: Integer; begin A = 1; end.", peAssignmentExpected, "= 1"},
    {"missing end", "begin if True then begin end.", peEndExpected, "."},
    {"missing until", "begin repeat ; end.", peUntilExpected, "end."},
    {"end of file", "procedure P; begin", peUnexpectedEndOfFile, "<eof>"},
    {"missing closing parenthesis", "var A: Integer; begin A := (1 + 2; end.",
     peCloseParenExpected, "; end"},
    {"string to integer", "var A: Integer; begin A := 'x'; end.", peTypeMismatch, "'x'"},
    {"integer to string", "var S: String; begin S := 1; end.", peTypeMismatch, "1;"},
    {"string in arithmetic", "var A: Integer; begin A := 1 - 'ab'; end.", peTypeMismatch, "- 'ab'"},
    {"condition not Boolean", "begin if 1 then ; end.", peTypeMismatch, "1 then"},
    {"wrong argument count", "procedure P(A: Integer); begin end; begin P(1, 2); end.",
     peWrongParameterCount, "P(1, 2)"},
    {"constant for var parameter", "procedure P(var A: Integer); begin end; begin P(1); end.",
     peVariableExpected, "1)"},
    {"var parameter of another type",
     "procedure P(var A: Integer); begin end; var B: Byte; begin P(B); end.", peTypeMismatch,
     "B);"},
    {"assignment to a constant", "const C = 1; begin C := 2; end.", peVariableExpected, "C :="},
    {"assignment to a const parameter", "procedure P(const A: Integer); begin A := 1; end;",
     peVariableExpected, "A :="},
    {"procedure used as a value", "procedure P; begin end; var A: Integer; begin A := P; end.",
     peNoResultValue, "P; end."},
    {"break outside a loop", "begin Break; end.", peNotInLoop, "Break"},
    {"forward without body", "procedure P; forward; begin end.", peUnsatisfiedForward,
     "procedure"},
    {"forward with another heading",
     "procedure P(A: Integer); forward; procedure P(A: String); begin end;", peHeadingMismatch,
     "P(A: S"},
    {"nested routine", "procedure P; procedure Q; begin end; begin end;", peNotSupported,
     "procedure Q"},
    {"function without result type", "function F; begin end;", peColonExpected, "; begin"},
    {"real number", "var A: Integer; begin A := 1.5; end.", peInvalidNumber, "1.5"},
    {"real division", "var A: Integer; begin A := 4 / 2; end.", peNotSupported, "/ 2"},
    {"number too large", "var A: Int64; begin A := 99999999999; end.", peInvalidNumber,
     "99999999999"},
    {"constant division by zero", "var A: Integer; begin A := 1 div 0; end.", peDivisionByZero,
     "div"},
    {"constant out of range", "var B: Byte; begin B := 300; end.", peConstantOutOfRange, "300"},
    {"unterminated string", "var S: String; begin S := 'abc\n; end.", peUnterminatedString, "'abc"},
    {"unterminated comment", "begin { no end\n end.", peUnterminatedComment, "{ no"},
    {"unterminated (* comment", "begin (* no end\n end.", peUnterminatedComment, "(* no"},
    {"invalid character", "begin ? end.", peInvalidCharacter, "?"},
    {"reserved word", "var Label: Integer; begin end.", peIdentifierExpected, "Label"},
    {"duplicate case label", "var I: Integer; begin case I of 1..5: ; 3: ; end; end.",
     peDuplicateCaseLabel, "3: ;"},
    {"case label not constant", "var I, J: Integer; begin case I of J: ; end; end.",
     peConstantExpected, "J: ;"},
    {"static array", "var A: array[0..2] of Integer; begin end.", peNotSupported, "["},
    {"try statement", "begin try except end; end.", peNotSupported, "try"},
    {"raise statement", "begin raise; end.", peNotSupported, "raise"},
    {"with statement", "var S: String; begin with S do ; end.", peNotSupported, "with"},
    {"goto statement", "begin goto 1; end.", peNotSupported, "goto"},
    {"label section", "label 1; begin end.", peNotSupported, "label 1"},
    {"record type", "type R = record A: Integer; end; begin end.", peNotSupported, "record"},
    {"set type", "var S: set of Byte; begin end.", peNotSupported, "set of"},
    {"class type", "type C = class end; begin end.", peNotSupported, "class"},
    {"set membership", "var B: Boolean; begin B := 1 in [1]; end.", peNotSupported, "in ["},
    {"nil", "var I: Integer; begin I := nil; end.", peNotSupported, "nil"},
    {"unit", "unit U; interface implementation end.", peNotSupported, "unit"},
    {"index of an integer", "var I: Integer; begin I := I[1]; end.", peTypeMismatch, "1]"},
    {"character as var argument",
     "procedure P(var C: Char); begin end; var S: String; begin P(S[1]); end.",
     peVariableExpected, "1])"},
    {"text after the main block", "begin end; x", pePeriodExpected, "; x"},
    {"statement at top level", "X := 1;", peBeginExpected, "X"},
    {"unknown unit", "uses Graphics; begin end.", peUnknownIdentifier, "Graphics"},
    {"type used as a value", "var A: Integer; begin A := Integer; end.", peTypeMismatch,
     "Integer; end"},
    {"exit with a value in a procedure", "procedure P; begin Exit(1); end;", peNoResultValue,
     "Exit"},
};

TEST(PasErrors, AnUnsupportedConstructIsNamed) {
  TRunOutcome Outcome = RunProgram("begin\n  try\n  except\n  end;\nend.");
  // Many constructs share this code; Detail tells which one it was, with the keyword that was met.
  EXPECT_EQ(Outcome.Error.Code, peNotSupported);
  EXPECT_EQ(Outcome.Error.Detail, "exception handling (TRY)");
}

TEST(PasErrors, CompileErrorsHaveTheirCodeAndPosition) {
  for (const TErrorCase& C : kCompileErrors) {
    // All cases share the checks below, so the trace adds the case's name to a failure message.
    SCOPED_TRACE(C.Name);
    TRunOutcome Outcome = RunProgram(C.Source);
    EXPECT_FALSE(Outcome.Compiled);
    EXPECT_EQ(Outcome.Error.Code, C.Code) << Outcome.Error.Detail;
    EXPECT_EQ(Outcome.Error.Position, ExpectedPosition(C)) << Outcome.Error.Detail;
  }
}

// These sources compile and fail only when they run, which is why the divisor is a variable here:
// a constant 0 would be refused by the compiler. Strings are indexed from 1, so S[4] of 'abc'
// fails, and arrays from 0, so A[2] of two elements fails. The text 2147483648 is one above the
// largest 32-bit signed number. An error in a called routine is reported at its place in that
// routine, not at the call, and endless recursion at the call inside P. A string of 100000000
// characters is allowed, but joining two of them is not.
const TErrorCase kRunErrors[] = {
    {"division by zero", "var A, B: Integer; begin B := 0; A := 7 div B; end.", peDivisionByZero,
     "div B"},
    {"modulo by zero", "var A, B: Integer; begin B := 0; A := 7 mod B; end.", peDivisionByZero,
     "mod B"},
    {"string index beyond the end", "var S: String; C: Char; begin S := 'abc'; C := S[4]; end.",
     peStringIndexOutOfRange, "4]"},
    {"string index 0", "var S: String; begin S := 'abc'; S[0] := 'x'; end.",
     peStringIndexOutOfRange, "0]"},
    {"array index beyond the end",
     "var A: TArrayOfString; begin SetArrayLength(A, 2); A[2] := 'x'; end.", peArrayIndexOutOfRange,
     "2]"},
    {"negative array index",
     "var A: array of Integer; I: Integer; begin SetLength(A, 2); I := A[-1]; end.",
     peArrayIndexOutOfRange, "-1]"},
    {"element of an empty array", "var A: TArrayOfString; S: String; begin S := A[0]; end.",
     peArrayIndexOutOfRange, "0]"},
    {"endless recursion", "procedure P; begin P; end; begin P; end.", peStackOverflow, "P; end;"},
    {"invalid integer text", "var I: Integer; begin I := StrToInt('12a'); end.", peInvalidInteger,
     "StrToInt"},
    {"integer text out of range", "var I: Integer; begin I := StrToInt('2147483648'); end.",
     peInvalidInteger, "StrToInt"},
    {"error inside a callee",
     "function F(S: String): Char; begin Result := S[5]; end; var C: Char; begin C := F('a'); end.",
     peStringIndexOutOfRange, "5]"},
    {"string too long", "var S: String; begin S := StringOfChar('x', 100000000); S := S + S; end.",
     peOutOfMemory, "+ S"},
    {"length too large", "var S: String; begin SetLength(S, 2000000000); end.", peOutOfMemory,
     "SetLength"},
};

TEST(PasErrors, RunTimeErrorsHaveTheirCodeAndPosition) {
  for (const TErrorCase& C : kRunErrors) {
    SCOPED_TRACE(C.Name);
    TRunOutcome Outcome = RunProgram(C.Source);
    // A source that does not compile has nothing to run, so the test stops here and shows the
    // compile error.
    ASSERT_TRUE(Outcome.Compiled) << Outcome.Error.Code << " " << Outcome.Error.Detail;
    EXPECT_FALSE(Outcome.Ran);
    EXPECT_EQ(Outcome.Error.Code, C.Code) << Outcome.Error.Detail;
    EXPECT_EQ(Outcome.Error.Position, ExpectedPosition(C)) << Outcome.Error.Detail;
  }
}

TEST(PasErrors, ScriptKeepsWorkingAfterARunTimeError) {
  TPascalInterpreter Script;
  std::string Output;
  PrepareInterpreter(Script, Output);
  ASSERT_TRUE(
      Script.Compile("var Calls: Integer;\n"
                     "function Divide(A, B: Integer): Integer; begin Calls := Calls + 1; Result := "
                     "A div B; end;"));
  std::vector<TPasVariable> Params{TPasVariable::MakeLongint("A", 7),
                                   TPasVariable::MakeLongint("B", 0)};
  std::optional<TPasVariable> Result;
  // The failed call must leave the interpreter usable: the same compiled routine runs again below
  // without a new Compile.
  EXPECT_FALSE(Script.RunRoutine("Divide", Params, &Result));
  EXPECT_EQ(Script.LastErrorCode(), peDivisionByZero);
  // Only the divisor changes; 7 div 2 drops the fraction and gives 3.
  Params[1] = TPasVariable::MakeLongint("B", 2);
  ASSERT_TRUE(Script.RunRoutine("Divide", Params, &Result));
  EXPECT_EQ(Result->GetLongint(), 3);
  // A successful run clears the code left by the failed one.
  EXPECT_EQ(Script.LastErrorCode(), peNone);
}

// The script host turns a position into a 1-based line and column: every character before the
// error advances the column, except CR and LF; a line feed before a character starts a new line.
// So an error at the start of a line is shown after the end of the line before it.
std::pair<int, int> HostLineColumn(const std::string& Text, int Position) {
  int Line = 1, Column = 1;
  for (int J = 0; J < Position; ++J) {
    // The condition looks back one character, so J has to be at least 1 to keep the index valid.
    // Empty lines are counted too, because their own line feed comes right after another.
    if (J >= 1 && Text[J - 1] == '\n') {
      ++Line;
      Column = 1;
    }
    // CR and LF take no column, which gives texts with CR LF and with LF the same numbers.
    if (Text[J] != '\n' && Text[J] != '\r') ++Column;
  }
  return {Line, Column};
}

struct TLineCase {
  const char* Name;
  const char* Source;
  int Line;
  int Column;
};

const TLineCase kLineCases[] = {
    {"first character", "?", 1, 1},
    {"fourth character of the first line", "var?", 1, 4},
    {"middle of the third line, CR LF", "var\r\n  A: Integer;\r\nbegin A := ?; end.", 3, 12},
    {"missing semicolon reported after the line", "var\r\n  A: Integer\r\nbegin end.", 2, 13},
    {"start of a line after LF", "begin\nA:= 1\nB := 2\nend.", 2, 6},
};

TEST(PasErrors, PositionsReadAsTheHostsLinesAndColumns) {
  for (const TLineCase& C : kLineCases) {
    SCOPED_TRACE(C.Name);
    TRunOutcome Outcome = RunProgram(C.Source);
    // A source that compiles has no error position to convert, so the test ends there.
    ASSERT_FALSE(Outcome.Compiled);
    EXPECT_EQ(HostLineColumn(C.Source, Outcome.Error.Position), std::make_pair(C.Line, C.Column))
        << "position " << Outcome.Error.Position;
  }
}

TEST(PasErrors, EveryCodeHasAText) {
  EXPECT_STREQ(PasErrorText(peNone), "No error");
  EXPECT_STREQ(PasErrorText(peUnknownIdentifier), "Unknown identifier");
  EXPECT_STREQ(PasErrorText(peParameterError), "Invalid parameter");
  // Codes run from 1 to peNotRunnable, with a gap between peDuplicateCaseLabel and
  // peDivisionByZero that is skipped. A new code in that gap is not checked until the condition
  // below is changed, and one after peNotRunnable not until the loop's end is moved.
  for (int Code = 1; Code <= peNotRunnable; ++Code) {
    bool Unused = (Code > peDuplicateCaseLabel && Code < peDivisionByZero);
    if (!Unused) {
      EXPECT_STRNE(PasErrorText(Code), "Unknown error") << Code;
    }
  }
  // A number outside the known codes must still give a text and not a null pointer.
  EXPECT_STREQ(PasErrorText(9999), "Unknown error");
}

}  // namespace
}  // namespace cw
