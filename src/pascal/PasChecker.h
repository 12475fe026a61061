#pragma once
// Resolves the names of a routine's syntax tree, gives every expression its type, inserts the
// implicit conversions (integer range wrapping, Char to String), folds constant expressions and
// reports type errors. Standard routines with special forms (Length, SetLength, Ord, Chr, Inc,
// Dec) and value typecasts (Byte(X), Char(X), ...) are rewritten here into ordinary nodes.
#include <vector>

#include "pascal/PasAst.h"
#include "pascal/PasChunk.h"
#include "pascal/PasNative.h"
#include "pascal/PasSymbols.h"

namespace cw {

class TPasChecker {
public:
  // Routine is the routine whose body is checked, or null for the main block.
  TPasChecker(const TPasScopeChain& Scopes, const TPasProgram& Program,
              const std::vector<TPasNativeRoutine>& Natives, const TPasSignature* Routine);

  void CheckStatement(TPasStmt& S);
  void CheckExpression(TPasExprPtr& E);
  // Checks E and requires a constant (declarations, case labels).
  void CheckConstant(TPasExprPtr& E);
  // Converts E (already checked) to type To as an assignment does.
  void Coerce(TPasExprPtr& E, TPasType To);

private:
  const TPasSignature& SignatureOf(const TPasCallee& Callee) const;
  void ResolveName(TPasExprPtr& E);
  void CheckCall(TPasExprPtr& E);
  void CheckArguments(TPasExpr& Call, const TPasSignature& Sig);
  void CheckStandardForm(TPasExprPtr& E, const TPasSymbol& Sym);
  void CheckTypecast(TPasExprPtr& E, TPasType To);
  void CheckIndex(TPasExprPtr& E);
  void CheckUnary(TPasExprPtr& E);
  void CheckBinary(TPasExprPtr& E);
  void CheckIntegerBinary(TPasExprPtr& E);
  void CheckBooleanBinary(TPasExprPtr& E);
  void CheckComparison(TPasExprPtr& E);
  void CheckConcatenation(TPasExprPtr& E);
  void CheckLValue(TPasExprPtr& E, bool ForVarParameter);
  void CheckCondition(TPasExprPtr& E);
  void CheckCallStatement(TPasStmt& S);
  void CheckIncDec(TPasStmt& S, bool Down);
  void CheckFor(TPasStmt& S);
  void CheckCase(TPasStmt& S);
  void CheckCaseLabelsUnique(const TPasStmt& S);
  void CheckExit(TPasStmt& S);
  void CheckLoopBody(TPasStmt& S);
  bool IsCurrentFunction(const std::string& Name) const;

  const TPasScopeChain& Scopes;
  const TPasProgram& Program;
  const std::vector<TPasNativeRoutine>& Natives;
  const TPasSignature* Routine;
  int LoopDepth = 0;
};

}  // namespace cw
