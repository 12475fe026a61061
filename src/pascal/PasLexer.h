#pragma once
// Turns script text into tokens. Identifiers and keywords are case-insensitive: a token carries
// the upper-case form for lookups and its position (0-based character offset) for errors.
// Comments ("//" to the end of the line, "{ }" and "(* *)") and compiler directives ("{$...}")
// are skipped. String literals join quoted parts and #nn character codes ('a'#13#10'b').
#include <cstdint>
#include <string>
#include <string_view>

namespace cw {

enum class TPasToken : uint8_t {
  EndOfFile,
  Identifier,
  Integer,
  String,
  // Symbols.
  Plus, Minus, Star, Slash, Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual,
  Assign, Colon, Semicolon, Comma, Period, DotDot, LParen, RParen, LBracket, RBracket,
  Caret, At,
  // Keywords.
  kwAnd, kwArray, kwBegin, kwBreak, kwCase, kwConst, kwContinue, kwDiv, kwDo, kwDownto, kwElse,
  kwEnd, kwExit, kwFor, kwFunction, kwIf, kwMod, kwNot, kwOf, kwOr, kwProcedure, kwProgram,
  kwRepeat, kwShl, kwShr, kwThen, kwTo, kwType, kwUntil, kwUses, kwVar, kwWhile, kwXor,
  // Reserved words of Pascal this language does not support; they are never identifiers.
  kwReserved,
};

// The upper-case spelling of a keyword or symbol, for error details.
const char* PasTokenSpelling(TPasToken Kind);
// =, <>, <, <=, >, >=
bool IsRelationalOp(TPasToken Kind);

struct TPasTokenInfo {
  TPasToken Kind = TPasToken::EndOfFile;
  int Pos = 0;
  std::string Text;   // identifiers: upper case; strings: the value; others: the source text
  int64_t Value = 0;  // integers
};

class TPasLexer {
public:
  explicit TPasLexer(std::string_view Source);

  // Reads the next token; raises EPasError for a malformed token.
  TPasTokenInfo Next();

private:
  void SkipBlanksAndComments();
  void SkipBlockComment(int Start, std::string_view Close);
  TPasTokenInfo ReadIdentifier();
  TPasTokenInfo ReadNumber();
  TPasTokenInfo ReadString();
  TPasTokenInfo ReadSymbol();
  int ReadCharCode();
  bool StartsRealPart() const;
  char Peek(size_t Ahead = 0) const;

  std::string_view Src;
  size_t Pos = 0;
};

}  // namespace cw
