/*
 * Splits script text into tokens, one per call of Next, which skips blanks and comments and then
 * picks a reader by the character it stands on. The readers share the position Pos and leave it
 * just past what they consumed, so the next call carries on from there. A token carries its kind,
 * its start offset, its text and, for integers, the value. Malformed input ends the scan with an
 * EPasError placed at the start of the offending piece.
 */
#include "pascal/PasLexer.h"

#include <algorithm>
#include <cctype>

#include "base/AsciiCase.h"
#include "base/Utf8Text.h"
#include "pascal/PasErrors.h"

namespace cw {

namespace {

struct TKeyword {
  const char* Name;
  TPasToken Kind;
};

// Names must be in upper case, because KeywordKind compares them with upper-cased text.
constexpr TKeyword kKeywords[] = {
    {"AND", TPasToken::kwAnd},         {"ARRAY", TPasToken::kwArray},
    {"BEGIN", TPasToken::kwBegin},     {"BREAK", TPasToken::kwBreak},
    {"CASE", TPasToken::kwCase},       {"CONST", TPasToken::kwConst},
    {"CONTINUE", TPasToken::kwContinue}, {"DIV", TPasToken::kwDiv},
    {"DO", TPasToken::kwDo},           {"DOWNTO", TPasToken::kwDownto},
    {"ELSE", TPasToken::kwElse},       {"END", TPasToken::kwEnd},
    {"EXIT", TPasToken::kwExit},       {"FOR", TPasToken::kwFor},
    {"FUNCTION", TPasToken::kwFunction}, {"IF", TPasToken::kwIf},
    {"MOD", TPasToken::kwMod},         {"NOT", TPasToken::kwNot},
    {"OF", TPasToken::kwOf},           {"OR", TPasToken::kwOr},
    {"PROCEDURE", TPasToken::kwProcedure}, {"PROGRAM", TPasToken::kwProgram},
    {"REPEAT", TPasToken::kwRepeat},   {"SHL", TPasToken::kwShl},
    {"SHR", TPasToken::kwShr},         {"THEN", TPasToken::kwThen},
    {"TO", TPasToken::kwTo},           {"TYPE", TPasToken::kwType},
    {"UNTIL", TPasToken::kwUntil},     {"USES", TPasToken::kwUses},
    {"VAR", TPasToken::kwVar},         {"WHILE", TPasToken::kwWhile},
    {"XOR", TPasToken::kwXor},
};

// These all share the kind kwReserved, so a script cannot use them as identifiers.
constexpr const char* kReservedWords[] = {
    "ASM",    "CLASS",     "EXCEPT", "FILE",  "FINALLY", "GOTO",   "IMPLEMENTATION",
    "IN",     "INHERITED", "INTERFACE", "LABEL", "NIL",   "OBJECT", "PACKED",
    "RAISE",  "RECORD",    "SET",    "TRY",   "UNIT",    "WITH",
};

struct TSymbol {
  const char* Text;
  TPasToken Kind;
};

// Two-character symbols first, so that ":=" wins over ":".
constexpr TSymbol kSymbols[] = {
    {":=", TPasToken::Assign},    {"<=", TPasToken::LessEqual}, {">=", TPasToken::GreaterEqual},
    {"<>", TPasToken::NotEqual},  {"..", TPasToken::DotDot},    {"+", TPasToken::Plus},
    {"-", TPasToken::Minus},      {"*", TPasToken::Star},       {"/", TPasToken::Slash},
    {"=", TPasToken::Equal},      {"<", TPasToken::Less},       {">", TPasToken::Greater},
    {":", TPasToken::Colon},      {";", TPasToken::Semicolon},  {",", TPasToken::Comma},
    {".", TPasToken::Period},     {"(", TPasToken::LParen},     {")", TPasToken::RParen},
    {"[", TPasToken::LBracket},   {"]", TPasToken::RBracket},   {"^", TPasToken::Caret},
    {"@", TPasToken::At},
};

// The casts matter: the character functions are undefined for negative values, which bytes above
// 127 are where char is signed.
bool IsIdentStart(char C) { return std::isalpha(static_cast<unsigned char>(C)) || C == '_'; }
bool IsIdentChar(char C) { return IsIdentStart(C) || std::isdigit(static_cast<unsigned char>(C)); }
bool IsDigit(char C) { return std::isdigit(static_cast<unsigned char>(C)) != 0; }
bool IsHexDigit(char C) { return std::isxdigit(static_cast<unsigned char>(C)) != 0; }

// Expects a hex digit; 'f' gives 'F' - 'A' + 10 = 15.
int HexValue(char C) {
  if (IsDigit(C)) return C - '0';
  return std::toupper(static_cast<unsigned char>(C)) - 'A' + 10;
}

TPasToken KeywordKind(const std::string& Upper) {
  for (const auto& K : kKeywords)
    if (Upper == K.Name) return K.Kind;
  for (const char* R : kReservedWords)
    if (Upper == R) return TPasToken::kwReserved;
  return TPasToken::Identifier;
}

// Upper bound of an integer literal: the largest Cardinal.
constexpr int64_t kMaxLiteral = 0xFFFFFFFFLL;

}  // namespace

const char* PasTokenSpelling(TPasToken Kind) {
  for (const auto& K : kKeywords)
    if (K.Kind == Kind) return K.Name;
  for (const auto& S : kSymbols)
    if (S.Kind == Kind) return S.Text;
  switch (Kind) {
    case TPasToken::EndOfFile: return "end of file";
    case TPasToken::Identifier: return "identifier";
    case TPasToken::Integer: return "number";
    case TPasToken::String: return "string";
    default: return "reserved word";
  }
}

TPasLexer::TPasLexer(std::string_view Source) : Src(Source) {}

// A fraction or an exponent after the digits: a real number, which the language does not have.
bool TPasLexer::StartsRealPart() const {
  // Needs a digit after the period, so "1.5" is a real but "1..5" stays number, "..", number.
  // Likewise "1e5" and "1e+5" count, while "1end" does not.
  char C = Peek();
  if (C == '.') return IsDigit(Peek(1));
  if (C != 'e' && C != 'E') return false;
  char D = Peek(1);
  return IsDigit(D) || ((D == '+' || D == '-') && IsDigit(Peek(2)));
}

char TPasLexer::Peek(size_t Ahead) const {
  // Yields '\0' past the end, which matches none of the characters the callers test for, so
  // lookahead needs no bounds checks.
  return Pos + Ahead < Src.size() ? Src[Pos + Ahead] : '\0';
}

TPasTokenInfo TPasLexer::Next() {
  SkipBlanksAndComments();
  // Pos stays put here, so further calls keep returning the end token.
  if (Pos >= Src.size()) return {TPasToken::EndOfFile, static_cast<int>(Src.size()), {}, 0};
  char C = Src[Pos];
  if (IsIdentStart(C)) return ReadIdentifier();
  if (IsDigit(C) || C == '$') return ReadNumber();
  if (C == '\'' || C == '#') return ReadString();
  return ReadSymbol();
}

void TPasLexer::SkipBlanksAndComments() {
  while (Pos < Src.size()) {
    char C = Src[Pos];
    // Without the cast, bytes above 127 could be negative and would be skipped as blanks.
    if (static_cast<unsigned char>(C) <= ' ') {
      ++Pos;
    } else if (C == '/' && Peek(1) == '/') {
      while (Pos < Src.size() && Src[Pos] != '\n') ++Pos;
    } else if (C == '{') {
      SkipBlockComment(static_cast<int>(Pos), "}");
    } else if (C == '(' && Peek(1) == '*') {
      SkipBlockComment(static_cast<int>(Pos), "*)");
    } else {
      return;
    }
  }
}

void TPasLexer::SkipBlockComment(int Start, std::string_view Close) {
  // Starts behind the opening mark, so the star in "(*)" does not also close the comment. The
  // first closing mark ends it; comments do not nest.
  size_t End = Src.find(Close, Pos + (Close.size() == 1 ? 1 : 2));
  if (End == std::string_view::npos) throw EPasError(peUnterminatedComment, Start);
  Pos = End + Close.size();
}

TPasTokenInfo TPasLexer::ReadIdentifier() {
  int Start = static_cast<int>(Pos);
  while (Pos < Src.size() && IsIdentChar(Src[Pos])) ++Pos;
  // The token text is the upper-cased name, which makes keywords and identifiers case-insensitive.
  std::string Upper = UpperCaseAscii(Src.substr(Start, Pos - Start));
  return {KeywordKind(Upper), Start, Upper, 0};
}

TPasTokenInfo TPasLexer::ReadNumber() {
  int Start = static_cast<int>(Pos);
  bool Hex = Src[Pos] == '$';
  if (Hex) ++Pos;
  size_t DigitsStart = Pos;
  int64_t Value = 0;
  bool TooLarge = false;
  while (Pos < Src.size() && (Hex ? IsHexDigit(Src[Pos]) : IsDigit(Src[Pos]))) {
    Value = Value * (Hex ? 16 : 10) + (Hex ? HexValue(Src[Pos]) : Src[Pos] - '0');
    // Testing after each digit keeps Value far from 64-bit overflow: 4294967295 passes, 4294967296
    // does not. The reset to 0 lets the loop run on over the remaining digits.
    if (Value > kMaxLiteral) {
      TooLarge = true;
      Value = 0;
    }
    ++Pos;
  }
  // A lone "$" has no digits and fails too. Hex literals skip the test for a real part, as E is
  // one of their digits.
  if (Pos == DigitsStart || TooLarge || (!Hex && StartsRealPart()))
    throw EPasError(peInvalidNumber, Start);
  return {TPasToken::Integer, Start, std::string(Src.substr(Start, Pos - Start)), Value};
}

int TPasLexer::ReadCharCode() {
  int Start = static_cast<int>(Pos);
  ++Pos;  // '#'
  bool Hex = Peek() == '$';
  if (Hex) ++Pos;
  size_t DigitsStart = Pos;
  int Value = 0;
  while (Pos < Src.size() && (Hex ? IsHexDigit(Src[Pos]) : IsDigit(Src[Pos]))) {
    Value = Value * (Hex ? 16 : 10) + (Hex ? HexValue(Src[Pos]) : Src[Pos] - '0');
    // The last Unicode code point is the limit. Checking per digit also keeps the int from
    // overflowing, however many digits follow.
    if (Value > 0x10FFFF) throw EPasError(peInvalidNumber, Start);
    ++Pos;
  }
  if (Pos == DigitsStart) throw EPasError(peInvalidNumber, Start);
  return Value;
}

TPasTokenInfo TPasLexer::ReadString() {
  int Start = static_cast<int>(Pos);
  std::string Value;
  // Adjacent quoted parts and character codes join into one token: 'a'#13#10'b' gives four
  // characters. A blank between them ends the token.
  while (Pos < Src.size() && (Src[Pos] == '\'' || Src[Pos] == '#')) {
    if (Src[Pos] == '#') {
      AppendUtf8(Value, static_cast<uint32_t>(ReadCharCode()));
      continue;
    }
    int QuoteStart = static_cast<int>(Pos);
    ++Pos;
    for (;;) {
      if (Pos >= Src.size() || Src[Pos] == '\n' || Src[Pos] == '\r')
        throw EPasError(peUnterminatedString, QuoteStart);
      // A doubled quote stands for one: in 'it''s' the first of the pair is skipped and the second
      // appended below. For '' the loop ends at once with an empty value.
      if (Src[Pos] == '\'') {
        if (Peek(1) != '\'') break;
        ++Pos;
      }
      Value += Src[Pos++];
    }
    ++Pos;  // closing quote
  }
  return {TPasToken::String, Start, Value, 0};
}

TPasTokenInfo TPasLexer::ReadSymbol() {
  int Start = static_cast<int>(Pos);
  // Comment openings never get here, since Next has already skipped them; a "/" or "(" found here
  // is a plain symbol.
  for (const auto& S : kSymbols) {
    std::string_view Text(S.Text);
    if (Src.substr(Pos, Text.size()) == Text) {
      Pos += Text.size();
      return {S.Kind, Start, std::string(Text), 0};
    }
  }
  // Reached by characters that start no token, such as a stray "}" or a double quote.
  throw EPasError(peInvalidCharacter, Start);
}

bool IsRelationalOp(TPasToken Kind) {
  // The word IN is lexed as kwReserved, so only symbols count as relational.
  switch (Kind) {
    case TPasToken::Equal:
    case TPasToken::NotEqual:
    case TPasToken::Less:
    case TPasToken::LessEqual:
    case TPasToken::Greater:
    case TPasToken::GreaterEqual:
      return true;
    default:
      return false;
  }
}

}  // namespace cw
