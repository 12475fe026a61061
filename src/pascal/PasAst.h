#pragma once
// The syntax tree of one routine body, built by the parser, resolved and typed in place by the
// checker and turned into bytecode by the code generator; it is freed after each routine.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pascal/PasLexer.h"
#include "pascal/PasTypes.h"

namespace cw {

struct TPasSignature;

enum class TPasExprKind : uint8_t {
  Const,    // a constant value (literals, named constants, folded expressions)
  Name,     // an identifier the checker has not resolved yet
  Var,      // a variable: Slot
  Index,    // Kids[0][Kids[1]]: a character of a string or an element of an array
  Call,     // a call of Name with the arguments Kids; resolved into Callee
  Unary,    // Op Kids[0]
  Binary,   // Kids[0] Op Kids[1]
  Convert,  // Kids[0] converted to Type (wrapped into an ordinal range, or Char to String)
};

enum class TPasCalleeKind : uint8_t { None, Script, Standard, Native };

// Script: index in TPasProgram::Routines; Native: index of the registered routine; Standard: in a
// symbol, the index in PasStdRoutines(), in a checked call, the TPasStdFn to run.
struct TPasCallee {
  TPasCalleeKind Kind = TPasCalleeKind::None;
  int Index = -1;
  const TPasSignature* Signature = nullptr;
};

struct TPasExpr;
using TPasExprPtr = std::unique_ptr<TPasExpr>;

struct TPasExpr {
  TPasExprKind Kind;
  int Pos = 0;
  TPasToken Op = TPasToken::EndOfFile;  // Unary and Binary
  std::string Name;                     // Name and Call: the upper-case identifier
  bool HasParens = false;               // Call: written with an argument list
  std::vector<TPasExprPtr> Kids;
  int Depth = 1;  // height of the tree below and including this node

  // Set by the checker.
  TPasType Type;
  int64_t IntValue = 0;  // Const of an ordinal type
  std::string StrValue;  // Const of type String
  uint16_t Slot = 0;     // Var: operand (see PasChunk.h)
  TPasCallee Callee;     // Call

  TPasExpr(TPasExprKind K, int P) : Kind(K), Pos(P) {}
};

enum class TPasStmtKind : uint8_t {
  Empty,
  Assign,    // Target := Value
  Call,      // Value is the call
  Compound,  // Body
  If,        // if Value then Body[0] else Body[1] (the else part may be missing)
  While,     // while Value do Body[0]
  Repeat,    // repeat Body until Value
  For,       // for Target := Value to/downto Limit do Body[0]
  Case,      // case Value of Branches else Body end
  Exit,      // Value: the optional result
  Break,
  Continue,
  IncDec,    // Inc/Dec(Target, Value); Down for Dec
};

struct TPasStmt;
using TPasStmtPtr = std::unique_ptr<TPasStmt>;

struct TPasCaseLabel {
  TPasExprPtr Low;
  TPasExprPtr High;  // null for a single value
};

struct TPasCaseBranch {
  std::vector<TPasCaseLabel> Labels;
  TPasStmtPtr Body;
};

struct TPasStmt {
  TPasStmtKind Kind;
  int Pos = 0;
  TPasExprPtr Target;
  TPasExprPtr Value;
  TPasExprPtr Limit;
  bool Down = false;
  std::vector<TPasStmtPtr> Body;
  std::vector<TPasCaseBranch> Branches;
  bool HasElse = false;  // Case: an else part exists (its statements are in Body)

  TPasStmt(TPasStmtKind K, int P) : Kind(K), Pos(P) {}
};

inline TPasExprPtr PasMakeExpr(TPasExprKind Kind, int Pos) {
  return std::make_unique<TPasExpr>(Kind, Pos);
}
inline TPasStmtPtr PasMakeStmt(TPasStmtKind Kind, int Pos) {
  return std::make_unique<TPasStmt>(Kind, Pos);
}

}  // namespace cw
