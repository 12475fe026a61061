// Small programs for the parts of the dialect the Free Pascal scripts do not cover, with the
// output they print.
#include <gtest/gtest.h>

#include "PasTestUtil.h"

namespace cw {
namespace {

using namespace pastest;

// Output is the exact text of the whole run, with a newline after every WriteLn, and is empty for
// a program that prints nothing.
struct TProgramCase {
  const char* Name;
  const char* Source;
  const char* Output;
};

const TProgramCase kPrograms[] = {
    {"declarations only, no main block", "var A: Integer; procedure P; begin end;", ""},
    {"program header", "program Demo; begin WriteLn('x'); end.", "x\n"},
    {"keywords and names in any case",
     "VAR abc: INTEGER; Begin ABC := 2; wRiTeLn(inttostr(Abc)); END.", "2\n"},
    {"comments and directives",
     "{$R+} begin // one\n WriteLn('a'); { two } (* three\n lines *) WriteLn('b'); end.", "a\nb\n"},
    {"case on strings",
     "var S: String; begin S := 'two'; case S of 'one': WriteLn('1'); 'two': WriteLn('2'); "
     "else WriteLn('?'); end; end.",
     "2\n"},
    {"case on a character with a string selector",
     "var S: String; begin S := 'b'; case S of 'a': WriteLn('A'); 'b': WriteLn('B'); end; end.",
     "B\n"},
    {"typed and untyped constants",
     "const N = 3; S = 'ab' + 'c'; B: Byte = 200; Neg = -N * 2;\n"
     "begin WriteLn(S + IntToStr(N + B) + IntToStr(Neg)); end.",
     "abc203-6\n"},
    {"initialized globals",
     "var A: Integer = 5; S: String = 'x'; begin WriteLn(S + IntToStr(A)); end.", "x5\n"},
    {"hexadecimal literals", "begin WriteLn(IntToStr($FF + $10)); end.", "271\n"},
    {"cardinal arithmetic",
     "var C: Cardinal; begin C := $FFFFFFFF; WriteLn(IntToStr(C)); C := C + 1; "
     "WriteLn(IntToStr(C)); C := 0; C := C - 1; WriteLn(IntToStr(C shr 28)); end.",
     "4294967295\n0\n15\n"},
    {"cardinal and integer widen to Int64",
     "var C: Cardinal; I: Integer; begin C := 5; I := -7; WriteLn(IntToStr(C + I)); "
     "if I < C then WriteLn('less'); end.",
     "-2\nless\n"},
    {"Int64 variables",
     "var Q: Int64; begin Q := 4000000000; Q := Q * 3; WriteLn(IntToStr(Q)); end.",
     "12000000000\n"},
    {"small types wrap on assignment",
     "var S: ShortInt; W: SmallInt; B: Byte; begin S := 127; Inc(S); W := -32768; Dec(W); "
     "B := 0; Dec(B, 2); WriteLn(IntToStr(S) + ' ' + IntToStr(W) + ' ' + IntToStr(B)); end.",
     "-128 32767 254\n"},
    {"typecasts",
     "var C: Char; begin C := Char(Ord('a') + 1); WriteLn(C + IntToStr(Byte(-1)) + "
     "IntToStr(Word(70000))); end.",
     "b2554464\n"},
    {"Chr names a Unicode character and wraps at 21 bits",
     "begin WriteLn(IntToStr(Ord(Chr(1071))) + ' ' + IntToStr(Ord(Chr($200041)))); end.", "1071 65\n"},
    {"character literals", "begin WriteLn(#72#105 + 'x'#33); end.", "Hix!\n"},
    {"result starts empty",
     "function F: String; begin Result := Result + 'a'; end;\n"
     "function G: Integer; begin Result := Result + 1; end;\n"
     "begin WriteLn(F + F + IntToStr(G)); end.",
     "aa1\n"},
    {"locals start empty on every call",
     "function F: String; var S: String; begin S := S + 'x'; Result := S; end;\n"
     "begin WriteLn(F + F); end.",
     "xx\n"},
    {"exit from the main block", "begin WriteLn('a'); Exit; WriteLn('b'); end.", "a\n"},
    {"exit inside a loop",
     "function F: Integer; var I: Integer; begin for I := 1 to 10 do if I = 4 then begin "
     "Result := I; Exit; end; end; begin WriteLn(IntToStr(F)); end.",
     "4\n"},
    {"character of an array element",
     "var A: TArrayOfString; begin SetArrayLength(A, 1); A[0] := 'xyz'; WriteLn(A[0][2]); "
     "WriteLn(A[0, 3]); end.",
     "y\nz\n"},
    {"Length of characters and constants",
     "const S = 'abcd'; begin WriteLn(IntToStr(Length(S) + Length('x'))); end.", "5\n"},
    {"string building in place",
     "var S: String; I: Integer; begin for I := 1 to 3 do S := S + IntToStr(I) + ';'; "
     "S := S + S + S; WriteLn(S); end.",
     "1;2;3;1;2;3;1;2;3;\n"},
    {"operand order of a self-referencing concatenation",
     "var S, T: String; begin S := 'ab'; T := 'c'; S := T + S + T; WriteLn(S); S := S + T + S; "
     "WriteLn(S); end.",
     "cabc\ncabcccabc\n"},
    {"short-circuit assignment reads the old value",
     "var B: Boolean; begin B := False; B := True and not B; if B then WriteLn('t'); "
     "B := False or B; if B then WriteLn('still'); end.",
     "t\nstill\n"},
    {"var argument of an array element with a computed index",
     "procedure Bump(var N: Integer); begin N := N + 100; end;\n"
     "var A: array of Integer; I: Integer; begin SetLength(A, 3); I := 1; Bump(A[I + 1]); "
     "WriteLn(IntToStr(A[2])); end.",
     "100\n"},
    {"function name as its result",
     "function Sq(N: Integer): Integer; begin Sq := N * N; end; begin WriteLn(IntToStr(Sq(7))); "
     "end.",
     "49\n"},
    {"recursion through the function name",
     "function Fact(N: Integer): Integer; begin if N <= 1 then Fact := 1 else Fact := N * Fact(N - "
     "1); end; begin WriteLn(IntToStr(Fact(10))); end.",
     "3628800\n"},
    {"local shadows global",
     "var X: Integer; procedure P; var X: Integer; begin X := 2; end; begin X := 1; P; "
     "WriteLn(IntToStr(X)); end.",
     "1\n"},
    {"continue in repeat runs the condition",
     "var I: Integer; begin I := 0; repeat Inc(I); if I < 5 then Continue; WriteLn('at ' + "
     "IntToStr(I)); until I >= 5; end.",
     "at 5\n"},
    {"for loop bounds evaluated once",
     "var I, N: Integer; begin N := 3; for I := 1 to N do N := N + 1; WriteLn(IntToStr(N)); end.",
     "6\n"},
    {"comparison chains with Boolean operators",
     "var I: Integer; begin I := 5; if (I > 1) and (I < 10) or (I = 100) then WriteLn('in'); "
     "if not ((I > 1) and (I < 3)) then WriteLn('not'); end.",
     "in\nnot\n"},
    {"xor on Booleans", "begin if (1 < 2) xor (2 < 1) then WriteLn('x'); end.", "x\n"},
};

// Strings hold UTF-8 text and count in characters: Cyrillic takes two bytes, CJK three and an
// emoji four, and every routine that takes an index or a count means characters.
const TProgramCase kUnicodePrograms[] = {
    {"Length", "begin WriteLn(IntToStr(Length('Путь')) + IntToStr(Length('测试😀'))); end.", "43\n"},
    {"Copy", "begin WriteLn(Copy('Привет мир', 8, 3) + '|' + Copy('测试😀文件', 3, 2)); end.", "мир|😀文\n"},
    {"Pos", "begin WriteLn(IntToStr(Pos('мир', 'Привет мир')) + ' ' + IntToStr(Pos('文', '测试😀文件'))); end.",
     "8 4\n"},
    {"Pos finds no match inside a character",  // the second byte of 'Р' is that of 'А' too
     "begin WriteLn(IntToStr(Pos(#$90, 'РА'))); end.", "0\n"},
    {"indexing reads and writes characters",
     "var S: String; begin S := 'Κόσμε'; S[2] := 'ο'; S[5] := '€'; WriteLn(S + ' ' + S[1] + "
     "IntToStr(Ord(S[3]))); end.",
     "Κοσμ€ Κ963\n"},
    {"Delete and Insert", "var S: String; begin S := 'Дом 家 😀'; Delete(S, 4, 3); Insert('ик', S, 4); WriteLn(S); end.",
     "Домик😀\n"},
    {"SetLength cuts at a character and fills with #0",
     "var S: String; begin S := 'Ελλάδα'; SetLength(S, 3); WriteLn(S); SetLength(S, 5); "
     "WriteLn(IntToStr(Length(S)) + IntToStr(Ord(S[5]))); end.",
     "Ελλ\n50\n"},
    {"StringOfChar and character codes",
     "begin WriteLn(StringOfChar('ж', 3) + #1071 + #$1F600 + Chr(27979)); end.", "жжжЯ😀测\n"},
    {"a character literal of one non-ASCII character is a Char",
     "var C: Char; begin C := '测'; case C of 'а'..'я': WriteLn('cyrillic'); '测': WriteLn('cjk'); end; end.",
     "cjk\n"},
    {"a character code above 127 is that character, not a byte",
     "begin WriteLn(IntToStr(Length(#$D0 + 'a')) + ' ' + #$D0); end.", "2 Ð\n"},
};

template <size_t N>
void ExpectOutputs(const TProgramCase (&Cases)[N]) {
  for (const TProgramCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TRunOutcome Outcome = RunProgram(C.Source);
    ASSERT_TRUE(Outcome.Compiled) << Outcome.Error.Code << " at " << Outcome.Error.Position << ": "
                                  << Outcome.Error.Detail;
    EXPECT_TRUE(Outcome.Ran) << Outcome.Error.Code << " at " << Outcome.Error.Position;
    EXPECT_EQ(Outcome.Output, C.Output);
  }
}

TEST(PasLanguage, ProgramsPrintTheirOutput) { ExpectOutputs(kPrograms); }

TEST(PasLanguage, UnicodeStringsCountCharacters) { ExpectOutputs(kUnicodePrograms); }

// The compiler has to limit its own nesting and report peTooComplex; unbounded recursion on such
// text could exhaust the native stack and take the whole process down.
TEST(PasLanguage, DeeplyNestedTextIsAnErrorNotACrash) {
  // The parentheses are balanced and the rest is valid, so depth is the only thing to object to.
  std::string Parens = "var A: Integer; begin A := " + std::string(100000, '(') + "1" +
                       std::string(100000, ')') + "; end.";
  EXPECT_EQ(RunProgram(Parens).Error.Code, peTooComplex);
  std::string Blocks = std::string(5000, ' ');
  // None of these blocks is closed. The expected code is still peTooComplex, so the limit must
  // take effect on the way in, before the missing ends are noticed.
  for (int I = 0; I < 5000; ++I) Blocks += "begin ";
  EXPECT_EQ(RunProgram(Blocks).Error.Code, peTooComplex);
  // This text has no brackets at all: a flat sum of 100001 terms must run into the limit too, so
  // long operator chains count as well as visible nesting.
  std::string Chain = "var A: Integer; begin A := 1";
  for (int I = 0; I < 100000; ++I) Chain += " + 1";
  EXPECT_EQ(RunProgram(Chain + "; end.").Error.Code, peTooComplex);
}

}  // namespace
}  // namespace cw
