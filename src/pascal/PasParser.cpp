/*
 * Turns script text into syntax trees by recursive descent, looking at one current token, Cur. A
 * grammar method starts with Cur on the first token of its construct and leaves it on the token
 * after, so they chain without backing up. Expressions descend through one method per level of
 * precedence; statements branch from ParseStatement, which bodies and lists call again. Names stay
 * text, and only ParseType looks them up. An error leaves as EPasError, with no attempt to resume.
 */
#include "pascal/PasParser.h"

#include <algorithm>

#include "base/Utf8Text.h"
#include "pascal/PasErrors.h"

namespace cw {

// Counts the nesting of recursive grammar rules.
class TPasParser::TNestingGuard {
public:
  // With a limit of 200, level 201 throws. ParseExpression, ParseFactor and ParseStatement each
  // hold a guard, so a parenthesis costs two levels: the factor and the expression inside it.
  explicit TNestingGuard(TPasParser& P) : Parser(P) {
    if (++Parser.Nesting > kPasMaxNesting) throw EPasError(peTooComplex, Parser.Pos());
  }
  ~TNestingGuard() { --Parser.Nesting; }
  TNestingGuard(const TNestingGuard&) = delete;
  TNestingGuard& operator=(const TNestingGuard&) = delete;

private:
  TPasParser& Parser;
};

namespace {

bool IsAddingOp(TPasToken K) {
  return K == TPasToken::Plus || K == TPasToken::Minus || K == TPasToken::kwOr ||
         K == TPasToken::kwXor;
}

bool IsMultiplyingOp(TPasToken K) {
  switch (K) {
    case TPasToken::Star:
    case TPasToken::Slash:
    case TPasToken::kwDiv:
    case TPasToken::kwMod:
    case TPasToken::kwAnd:
    case TPasToken::kwShl:
    case TPasToken::kwShr:
      return true;
    default:
      return false;
  }
}

// Tokens that begin a statement: a missing semicolon before one of them is the likely error.
bool StartsStatement(TPasToken K) {
  switch (K) {
    case TPasToken::Identifier:
    case TPasToken::kwBegin:
    case TPasToken::kwIf:
    case TPasToken::kwWhile:
    case TPasToken::kwRepeat:
    case TPasToken::kwFor:
    case TPasToken::kwCase:
    case TPasToken::kwExit:
    case TPasToken::kwBreak:
    case TPasToken::kwContinue:
      return true;
    default:
      return false;
  }
}

// Reserved words that begin a construct of full Pascal, with the construct's name for the error.
// EXCEPT, FINALLY and the like only follow one of these, so the first word is the one reported.
struct TUnsupportedWord {
  const char* Word;
  const char* Construct;
};

constexpr TUnsupportedWord kUnsupportedWords[] = {
    {"TRY", "exception handling (TRY)"},   {"RAISE", "exception handling (RAISE)"},
    {"WITH", "WITH statements"},           {"GOTO", "GOTO statements"},
    {"LABEL", "labels"},                   {"ASM", "assembler blocks"},
    {"RECORD", "records"},                 {"PACKED", "packed types"},
    {"SET", "sets"},                       {"IN", "sets (IN)"},
    {"CLASS", "classes"},                  {"OBJECT", "objects"},
    {"INHERITED", "classes (INHERITED)"},  {"FILE", "file types"},
    {"NIL", "pointers (NIL)"},             {"UNIT", "units"},
    {"INTERFACE", "units and interfaces"}, {"IMPLEMENTATION", "units"},
};

}  // namespace

void TPasParser::RejectUnsupportedConstruct() const {
  if (Cur.Kind != TPasToken::kwReserved) return;
  for (const auto& U : kUnsupportedWords)
    if (Cur.Text == U.Word) throw EPasError(peNotSupported, Cur.Pos, U.Construct);
}

// Source is viewed, not copied, and Scopes is kept by reference, so both must outlive the parser.
// The first token is read here, so a malformed one throws from the constructor.
TPasParser::TPasParser(std::string_view Source, const TPasScopeChain& Scopes)
    : Src(Source), Lexer(Source), Scopes(Scopes) {
  Advance();
}

void TPasParser::Advance() { Cur = Lexer.Next(); }

bool TPasParser::Accept(TPasToken K) {
  if (Cur.Kind != K) return false;
  Advance();
  return true;
}

// End of input takes precedence over ErrorCode, so a truncated script reports that it ended.
void TPasParser::Expect(TPasToken K, int ErrorCode) {
  if (Cur.Kind != K) {
    if (Cur.Kind == TPasToken::EndOfFile) throw EPasError(peUnexpectedEndOfFile, Cur.Pos);
    throw EPasError(ErrorCode, Cur.Pos, FoundText());
  }
  Advance();
}

std::string TPasParser::ExpectIdentifier() {
  if (Cur.Kind != TPasToken::Identifier) {
    if (Cur.Kind == TPasToken::EndOfFile) throw EPasError(peUnexpectedEndOfFile, Cur.Pos);
    throw EPasError(peIdentifierExpected, Cur.Pos, FoundText());
  }
  std::string Name = Cur.Text;
  Advance();
  return Name;
}

std::string TPasParser::FoundText() const {
  // A string is named by its kind because its Text is the joined value, not its spelling: 'a'#13
  // takes six characters in the source but two in Text, and SourceText would cut it short.
  const bool Written = Cur.Kind == TPasToken::Identifier || Cur.Kind == TPasToken::Integer;
  return std::string("found ") + (Written ? "\"" + SourceText(Cur) + "\"" : PasTokenSpelling(Cur.Kind));
}

std::string TPasParser::SourceText(const TPasTokenInfo& Token) const {
  // Upper-casing keeps an identifier's length, so Text.size() also measures its spelling in the
  // source.
  return std::string(Src.substr(static_cast<size_t>(Token.Pos), Token.Text.size()));
}

// ---- Types and headings -------------------------------------------------------------------

TPasType TPasParser::ParseType() {
  int TypePos = Pos();
  if (Accept(TPasToken::kwArray)) {
    if (Kind() == TPasToken::LBracket) throw EPasError(peNotSupported, Pos(), "static arrays");
    Expect(TPasToken::kwOf, peOfExpected);
    int ElementPos = Pos();
    TPasType Element = ParseType();
    // An array type stores just the code of its element, which cannot describe an element that is
    // itself an array.
    if (!PasIsSimple(Element)) throw EPasError(peInvalidType, ElementPos, "array element");
    return TPasType::ArrayOf(Element.Code);
  }
  // Comes before ExpectIdentifier so that RECORD or SET is named as unsupported and not reported
  // as a missing identifier.
  RejectUnsupportedConstruct();
  std::string Name = ExpectIdentifier();
  const TPasSymbol* Sym = Scopes.Find(Name);
  if (!Sym) throw EPasError(peUnknownIdentifier, TypePos, Name);
  if (Sym->Kind != TPasSymbolKind::Type) throw EPasError(peInvalidType, TypePos, Name);
  return Sym->Type;
}

void TPasParser::ParseParameterGroup(TPasSignature& Sig) {
  TPasParamMode Mode = TPasParamMode::Value;
  if (Accept(TPasToken::kwVar))
    Mode = TPasParamMode::Var;
  else if (Accept(TPasToken::kwConst))
    Mode = TPasParamMode::Const;
  std::vector<std::string> Names{ExpectIdentifier()};
  while (Accept(TPasToken::Comma)) Names.push_back(ExpectIdentifier());
  Expect(TPasToken::Colon, peColonExpected);
  TPasType Type = ParseType();
  // Each name becomes its own parameter with the shared type and mode: var A, B: T adds two var
  // parameters.
  for (auto& N : Names) Sig.Params.push_back({std::move(N), Type, Mode});
}

TPasHeading TPasParser::ParseHeading() {
  // Stops after the result type and leaves the semicolon to the caller. A function without a
  // result type is accepted with HasResultType false, and empty parentheses mean no parameters.
  TPasHeading H;
  H.Pos = Pos();
  H.FunctionKeyword = Kind() == TPasToken::kwFunction;
  if (!Accept(TPasToken::kwFunction) && !Accept(TPasToken::kwProcedure))
    throw EPasError(peSyntaxError, Pos(), "'PROCEDURE' or 'FUNCTION' expected");
  H.NamePos = Pos();
  // Copied because ExpectIdentifier moves on; its position gives the name as written, while
  // Signature.Name is upper case.
  TPasTokenInfo NameToken = Cur;
  H.Signature.Name = ExpectIdentifier();
  H.DeclaredName = SourceText(NameToken);
  if (Accept(TPasToken::LParen)) {
    if (Kind() != TPasToken::RParen) {
      ParseParameterGroup(H.Signature);
      while (Accept(TPasToken::Semicolon)) ParseParameterGroup(H.Signature);
    }
    Expect(TPasToken::RParen, peCloseParenExpected);
  }
  if (Kind() == TPasToken::Colon) {
    if (!H.FunctionKeyword) throw EPasError(peSemicolonExpected, Pos());
    Advance();
    int TypePos = Pos();
    H.Signature.Result = ParseType();
    if (H.Signature.Result.Code == TPasTypeCode::None)
      throw EPasError(peInvalidType, TypePos);
    H.HasResultType = true;
  }
  return H;
}

// ---- Expressions --------------------------------------------------------------------------

TPasExprPtr TPasParser::MakeBinary(TPasToken Op, int OpPos, TPasExprPtr L, TPasExprPtr R) {
  auto E = PasMakeExpr(TPasExprKind::Binary, OpPos);
  E->Op = Op;
  // Nesting does not see operator chains, which are built in a loop: a + b + c becomes ((a + b) +
  // c), one level deeper with each operator. Checking Depth bounds recursive walks over the
  // finished tree as well.
  E->Depth = std::max(L->Depth, R->Depth) + 1;
  if (E->Depth > kPasMaxNesting) throw EPasError(peTooComplex, OpPos);
  E->Kids.push_back(std::move(L));
  E->Kids.push_back(std::move(R));
  return E;
}

TPasExprPtr TPasParser::ParseExpression() {
  TNestingGuard Guard(*this);
  TPasExprPtr L = ParseSimpleExpression();
  // IN stands where an operator could, so x in s is caught here and named as a set construct.
  RejectUnsupportedConstruct();
  // At most one comparison is read: in a = b = c the second = stays current for the caller.
  if (IsRelationalOp(Kind())) {
    TPasToken Op = Kind();
    int OpPos = Pos();
    Advance();
    L = MakeBinary(Op, OpPos, std::move(L), ParseSimpleExpression());
  }
  return L;
}

TPasExprPtr TPasParser::ParseSimpleExpression() {
  TPasExprPtr L = ParseTerm();
  // The loop groups from the left, so a - b - c is (a - b) - c. Op and its position are saved
  // first because Advance replaces the current token.
  while (IsAddingOp(Kind())) {
    TPasToken Op = Kind();
    int OpPos = Pos();
    Advance();
    L = MakeBinary(Op, OpPos, std::move(L), ParseTerm());
  }
  return L;
}

TPasExprPtr TPasParser::ParseTerm() {
  TPasExprPtr L = ParseFactor();
  while (IsMultiplyingOp(Kind())) {
    TPasToken Op = Kind();
    int OpPos = Pos();
    Advance();
    L = MakeBinary(Op, OpPos, std::move(L), ParseFactor());
  }
  return L;
}

TPasExprPtr TPasParser::ParseFactor() {
  // Signs and NOT make this method call itself without passing through ParseExpression, so it
  // needs its own guard.
  TNestingGuard Guard(*this);
  int FactorPos = Pos();
  switch (Kind()) {
    case TPasToken::Integer: {
      auto E = PasMakeExpr(TPasExprKind::Const, FactorPos);
      E->IntValue = Cur.Value;
      // 2147483647 is still a Longint and 2147483648 a Cardinal. A minus sign is a separate token
      // and plays no part here.
      E->Type = Cur.Value > 0x7FFFFFFF ? PasTypes::Cardinal : PasTypes::Longint;
      Advance();
      return E;
    }
    case TPasToken::String: {
      auto E = PasMakeExpr(TPasExprKind::Const, FactorPos);
      // A one-character literal is a Char; the checker widens it to a String where needed.
      if (!Cur.Text.empty() && Utf8CharLength(Cur.Text, 0) == Cur.Text.size()) {
        // The lengths compared are in bytes, so a single two-byte letter is still a Char. An empty
        // literal is a String.
        E->Type = PasTypes::Char;
        E->IntValue = Utf8CharAt(Cur.Text, 0);
      } else {
        E->Type = PasTypes::String;
        E->StrValue = Cur.Text;
      }
      Advance();
      return E;
    }
    case TPasToken::LParen: {
      Advance();
      TPasExprPtr E = ParseExpression();
      Expect(TPasToken::RParen, peCloseParenExpected);
      return E;
    }
    case TPasToken::kwNot:
    case TPasToken::Minus:
    case TPasToken::Plus: {
      TPasToken Op = Kind();
      Advance();
      auto E = PasMakeExpr(TPasExprKind::Unary, FactorPos);
      E->Op = Op;
      // The operand is a factor, so the operator binds tighter than any binary one: -a * b is (-a)
      // * b, and not a = b is (not a) = b.
      E->Kids.push_back(ParseFactor());
      E->Depth = E->Kids[0]->Depth + 1;
      if (E->Depth > kPasMaxNesting) throw EPasError(peTooComplex, FactorPos);
      return E;
    }
    case TPasToken::Identifier:
      return ParseDesignator();
    case TPasToken::EndOfFile:
      throw EPasError(peUnexpectedEndOfFile, FactorPos);
    default:
      RejectUnsupportedConstruct();
      throw EPasError(peSyntaxError, FactorPos,
                      std::string("unexpected ") + PasTokenSpelling(Kind()));
  }
}

// Name, Name(args), followed by any number of [index] parts.
TPasExprPtr TPasParser::ParseDesignator() {
  int NamePos = Pos();
  std::string Name = ExpectIdentifier();
  TPasExprPtr E;
  // Even empty parentheses make a Call. A routine named without them becomes a Name node, the same
  // as a variable.
  if (Kind() == TPasToken::LParen) {
    E = PasMakeExpr(TPasExprKind::Call, NamePos);
    E->Name = std::move(Name);
    E->HasParens = true;
    ParseArguments(*E);
  } else {
    E = PasMakeExpr(TPasExprKind::Name, NamePos);
    E->Name = std::move(Name);
  }
  while (Kind() == TPasToken::LBracket) {
    Advance();
    // a[i, j] builds the same tree as a[i][j]: the node so far becomes the first child of the next
    // Index node. Its Depth must be read before E is moved away.
    do {
      int IndexPos = Pos();
      auto Index = PasMakeExpr(TPasExprKind::Index, IndexPos);
      TPasExprPtr Sub = ParseExpression();
      Index->Depth = std::max(E->Depth, Sub->Depth) + 1;
      if (Index->Depth > kPasMaxNesting) throw EPasError(peTooComplex, IndexPos);
      Index->Kids.push_back(std::move(E));
      Index->Kids.push_back(std::move(Sub));
      E = std::move(Index);
    } while (Accept(TPasToken::Comma));
    Expect(TPasToken::RBracket, peCloseBracketExpected);
  }
  return E;
}

void TPasParser::ParseArguments(TPasExpr& Call) {
  Expect(TPasToken::LParen, peSyntaxError);
  if (Kind() != TPasToken::RParen) {
    do {
      Call.Kids.push_back(ParseExpression());
      Call.Depth = std::max(Call.Depth, Call.Kids.back()->Depth + 1);
    } while (Accept(TPasToken::Comma));
  }
  Expect(TPasToken::RParen, peCloseParenExpected);
}

// ---- Statements ---------------------------------------------------------------------------

TPasStmtPtr TPasParser::ParseStatement() {
  TNestingGuard Guard(*this);
  switch (Kind()) {
    case TPasToken::kwBegin: return ParseCompound();
    case TPasToken::kwIf: return ParseIf();
    case TPasToken::kwWhile: return ParseWhile();
    case TPasToken::kwRepeat: return ParseRepeat();
    case TPasToken::kwFor: return ParseFor();
    case TPasToken::kwCase: return ParseCase();
    case TPasToken::kwExit: return ParseExit();
    case TPasToken::kwBreak:
    case TPasToken::kwContinue: {
      auto S = PasMakeStmt(
          Kind() == TPasToken::kwBreak ? TPasStmtKind::Break : TPasStmtKind::Continue, Pos());
      Advance();
      return S;
    }
    case TPasToken::Identifier: return ParseSimpleStatement();
    default:
      RejectUnsupportedConstruct();
      // Nothing is consumed, so an empty block or a semicolon before END is accepted. A token that
      // cannot begin a statement stays current for the caller's next check.
      return PasMakeStmt(TPasStmtKind::Empty, Pos());
  }
}

// Statements separated by semicolons, up to a token that cannot continue the list.
std::vector<TPasStmtPtr> TPasParser::ParseStatementList() {
  std::vector<TPasStmtPtr> List;
  // At least one statement is read, so an empty list holds a single Empty statement.
  List.push_back(ParseStatement());
  while (Accept(TPasToken::Semicolon)) List.push_back(ParseStatement());
  return List;
}

void TPasParser::ExpectListEnd(TPasToken Terminator, int ErrorCode) {
  // In a := 1 b := 2 the list stops at b, where asking for END would mislead. A token that begins
  // a statement is therefore reported as a missing semicolon.
  if (Kind() != Terminator && StartsStatement(Kind()))
    throw EPasError(peSemicolonExpected, Pos(), FoundText());
  Expect(Terminator, ErrorCode);
}

TPasStmtPtr TPasParser::ParseCompound() {
  auto S = PasMakeStmt(TPasStmtKind::Compound, Pos());
  Expect(TPasToken::kwBegin, peBeginExpected);
  S->Body = ParseStatementList();
  ExpectListEnd(TPasToken::kwEnd, peEndExpected);
  return S;
}

TPasStmtPtr TPasParser::ParseSimpleStatement() {
  int StmtPos = Pos();
  // Reading a whole expression here would take = as a comparison; a designator leaves := or =
  // current to decide on.
  TPasExprPtr Target = ParseDesignator();
  if (Kind() == TPasToken::Assign) {
    auto S = PasMakeStmt(TPasStmtKind::Assign, StmtPos);
    Advance();
    S->Target = std::move(Target);
    S->Value = ParseExpression();
    return S;
  }
  if (Kind() == TPasToken::Equal) throw EPasError(peAssignmentExpected, Pos());
  // Any other designator becomes a call statement, even an indexed element; whether it can be
  // called is not checked here.
  auto S = PasMakeStmt(TPasStmtKind::Call, StmtPos);
  S->Value = std::move(Target);
  return S;
}

TPasStmtPtr TPasParser::ParseIf() {
  auto S = PasMakeStmt(TPasStmtKind::If, Pos());
  Advance();
  S->Value = ParseExpression();
  Expect(TPasToken::kwThen, peThenExpected);
  S->Body.push_back(ParseStatement());
  // Body[0] is the THEN part and Body[1], if present, the ELSE part. An inner IF looks for ELSE
  // before it returns, so ELSE belongs to the nearest IF.
  if (Accept(TPasToken::kwElse)) S->Body.push_back(ParseStatement());
  return S;
}

TPasStmtPtr TPasParser::ParseWhile() {
  auto S = PasMakeStmt(TPasStmtKind::While, Pos());
  Advance();
  S->Value = ParseExpression();
  Expect(TPasToken::kwDo, peDoExpected);
  S->Body.push_back(ParseStatement());
  return S;
}

TPasStmtPtr TPasParser::ParseRepeat() {
  auto S = PasMakeStmt(TPasStmtKind::Repeat, Pos());
  Advance();
  S->Body = ParseStatementList();
  ExpectListEnd(TPasToken::kwUntil, peUntilExpected);
  S->Value = ParseExpression();
  return S;
}

TPasStmtPtr TPasParser::ParseFor() {
  auto S = PasMakeStmt(TPasStmtKind::For, Pos());
  Advance();
  S->Target = PasMakeExpr(TPasExprKind::Name, Pos());
  S->Target->Name = ExpectIdentifier();
  Expect(TPasToken::Assign, peAssignmentExpected);
  S->Value = ParseExpression();
  // Either of two keywords may follow, which Expect cannot test, so end of input is handled here
  // too.
  if (Kind() == TPasToken::kwDownto)
    S->Down = true;
  else if (Kind() != TPasToken::kwTo)
    throw EPasError(Kind() == TPasToken::EndOfFile ? peUnexpectedEndOfFile : peToExpected, Pos());
  Advance();
  S->Limit = ParseExpression();
  Expect(TPasToken::kwDo, peDoExpected);
  S->Body.push_back(ParseStatement());
  return S;
}

TPasCaseBranch TPasParser::ParseCaseBranch() {
  TPasCaseBranch B;
  do {
    TPasCaseLabel L;
    L.Low = ParseExpression();
    // High is filled only for a range such as 1..5. Labels are read as full expressions and not
    // tested for being constant.
    if (Accept(TPasToken::DotDot)) L.High = ParseExpression();
    B.Labels.push_back(std::move(L));
  } while (Accept(TPasToken::Comma));
  Expect(TPasToken::Colon, peColonExpected);
  B.Body = ParseStatement();
  return B;
}

TPasStmtPtr TPasParser::ParseCase() {
  auto S = PasMakeStmt(TPasStmtKind::Case, Pos());
  Advance();
  S->Value = ParseExpression();
  Expect(TPasToken::kwOf, peOfExpected);
  while (Kind() != TPasToken::kwElse && Kind() != TPasToken::kwEnd) {
    S->Branches.push_back(ParseCaseBranch());
    // The semicolon after the last branch is optional; without one the loop ends, and ELSE or END
    // must follow.
    if (!Accept(TPasToken::Semicolon)) break;
  }
  if (Accept(TPasToken::kwElse)) {
    // ELSE takes a whole statement list. After an IF in the last branch, a semicolon is what gives
    // the ELSE to the CASE; without it the IF has already taken it.
    S->HasElse = true;
    S->Body = ParseStatementList();
  }
  ExpectListEnd(TPasToken::kwEnd, peEndExpected);
  return S;
}

TPasStmtPtr TPasParser::ParseExit() {
  auto S = PasMakeStmt(TPasStmtKind::Exit, Pos());
  Advance();
  // A plain EXIT reads no value, but empty parentheses are an error because an expression must
  // follow.
  if (Accept(TPasToken::LParen)) {
    S->Value = ParseExpression();
    Expect(TPasToken::RParen, peCloseParenExpected);
  }
  return S;
}

}  // namespace cw
