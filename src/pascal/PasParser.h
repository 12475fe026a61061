#pragma once
// Recursive-descent parser: builds syntax trees of expressions and statements, and reads types
// and routine headings, for the compiler (which drives the declarations) and for the host's
// declaration texts (which are single routine headings).
//
// Operator precedence, highest first: not, unary - and +; * / div mod and shl shr;
// + - or xor; = <> < <= > >=.
#include <string>
#include <string_view>

#include "pascal/PasAst.h"
#include "pascal/PasLexer.h"
#include "pascal/PasSymbols.h"

namespace cw {

// Deepest nesting of statements and of expression trees; deeper text is a compile error, so the
// recursive parts of the compiler never exhaust the native stack.
constexpr int kPasMaxNesting = 200;

struct TPasHeading {
  TPasSignature Signature;
  std::string DeclaredName;
  bool FunctionKeyword = false;  // declared with "function" (possibly without a result type)
  bool HasResultType = false;
  int Pos = 0;      // of the "procedure"/"function" keyword
  int NamePos = 0;  // of the routine's name
};

class TPasParser {
public:
  TPasParser(std::string_view Source, const TPasScopeChain& Scopes);

  // Token cursor.
  const TPasTokenInfo& Tok() const { return Cur; }
  TPasToken Kind() const { return Cur.Kind; }
  int Pos() const { return Cur.Pos; }
  void Advance();
  bool Accept(TPasToken K);
  void Expect(TPasToken K, int ErrorCode);
  // The current identifier (upper case), which is consumed; raises peIdentifierExpected.
  std::string ExpectIdentifier();
  // The spelling of the current identifier as written in the source.
  std::string SourceText(const TPasTokenInfo& Token) const;
  // "found X": the current token as written, for the detail of an error.
  std::string FoundText() const;
  // Raises peNotSupported, naming the construct, when the current token is a reserved word that
  // begins a construct of full Pascal this language lacks (try, with, record, set, ...).
  void RejectUnsupportedConstruct() const;

  // Grammar.
  TPasType ParseType();
  TPasHeading ParseHeading();
  TPasExprPtr ParseExpression();
  TPasStmtPtr ParseStatement();
  TPasStmtPtr ParseCompound();  // begin ... end

private:
  class TNestingGuard;

  TPasExprPtr ParseSimpleExpression();
  TPasExprPtr ParseTerm();
  TPasExprPtr ParseFactor();
  TPasExprPtr ParseDesignator();
  void ParseArguments(TPasExpr& Call);
  TPasExprPtr MakeBinary(TPasToken Op, int OpPos, TPasExprPtr L, TPasExprPtr R);
  void ParseParameterGroup(TPasSignature& Sig);
  std::vector<TPasStmtPtr> ParseStatementList();
  void ExpectListEnd(TPasToken Terminator, int ErrorCode);
  TPasStmtPtr ParseSimpleStatement();
  TPasStmtPtr ParseIf();
  TPasStmtPtr ParseWhile();
  TPasStmtPtr ParseRepeat();
  TPasStmtPtr ParseFor();
  TPasStmtPtr ParseCase();
  TPasCaseBranch ParseCaseBranch();
  TPasStmtPtr ParseExit();

  std::string_view Src;
  TPasLexer Lexer;
  TPasTokenInfo Cur;
  const TPasScopeChain& Scopes;
  int Nesting = 0;
};

}  // namespace cw
