#include "pascal/PasChecker.h"

#include <algorithm>

#include "base/Utf8Text.h"
#include "pascal/PasArith.h"
#include "pascal/PasErrors.h"
#include "pascal/PasStdLib.h"

namespace cw {

namespace {

using namespace PasArith;

bool IsConst(const TPasExprPtr& E) { return E->Kind == TPasExprKind::Const; }

// A Char counts because Coerce can turn it into a one-character String.
bool IsStringLike(TPasType T) { return PasIsString(T) || T.Code == TPasTypeCode::Char; }

// Int64 and the signed types are left out; ArithmeticResult needs this to see whether a partner of
// Cardinal can be negative.
bool IsUnsignedInteger(TPasType T) {
  return T.Code == TPasTypeCode::Byte || T.Code == TPasTypeCode::Word ||
         T.Code == TPasTypeCode::Cardinal;
}

// The type of integer arithmetic on L and R, as Delphi widens it: Longint for the signed and
// small types, Cardinal for unsigned operands with a Cardinal, Int64 for any other mix.
TPasType ArithmeticResult(TPasType L, TPasType R) {
  // Int64 on either side wins before the Cardinal rule is tried.
  if (L.Code == TPasTypeCode::Int64 || R.Code == TPasTypeCode::Int64) return PasTypes::Int64;
  bool LC = L.Code == TPasTypeCode::Cardinal, RC = R.Code == TPasTypeCode::Cardinal;
  // The operand that is not known to be Cardinal decides: Cardinal with Byte stays Cardinal, while
  // Cardinal with Longint becomes Int64, which holds both ranges.
  if (LC || RC) return IsUnsignedInteger(LC ? R : L) ? PasTypes::Cardinal : PasTypes::Int64;
  // Small types widen even among themselves, so Byte 200 + Byte 100 is the Longint 300.
  return PasTypes::Longint;
}

// The type of a unary operation or a shift on T.
TPasType Promote(TPasType T) {
  // Byte, Word and the small signed types widen to Longint; only the two types that do not fit
  // into it keep their own.
  if (T.Code == TPasTypeCode::Int64 || T.Code == TPasTypeCode::Cardinal) return T;
  return PasTypes::Longint;
}

// Replaces the node E with a constant at the same source position. The old node and its operands
// die in the assignment, so Type and Value come by value and a caller's references to operands
// dangle on return.
void MakeConstInt(TPasExprPtr& E, TPasType Type, int64_t Value) {
  int Pos = E->Pos;
  E = PasMakeExpr(TPasExprKind::Const, Pos);
  E->Type = Type;
  E->IntValue = Value;
}

// Value is a copy for the same reason: it may come from a string held by an operand that the new
// node displaces.
void MakeConstString(TPasExprPtr& E, std::string Value) {
  int Pos = E->Pos;
  E = PasMakeExpr(TPasExprKind::Const, Pos);
  E->Type = PasTypes::String;
  E->StrValue = std::move(Value);
}

// Puts a Convert node above E in the slot that held E. Depth has to be read before the move
// empties E.
void WrapInConvert(TPasExprPtr& E, TPasType To) {
  auto C = PasMakeExpr(TPasExprKind::Convert, E->Pos);
  C->Type = To;
  C->Depth = E->Depth + 1;
  C->Kids.push_back(std::move(E));
  E = std::move(C);
}

// Value of an integer operation whose result has type Type; mirrors the code generator's choice
// of instructions (32-bit for Longint, 64-bit for Int64 and Cardinal except shifts).
int64_t EvalInteger(TPasToken Op, TPasType Type, int64_t A, int64_t B, int Pos) {
  // Cardinal counts as wide but not as Wide64: its sums and products are computed in 64 bits and
  // cut afterwards, its shifts in 32 bits.
  bool Wide = Type.Code != TPasTypeCode::Longint;
  bool Wide64 = Type.Code == TPasTypeCode::Int64;
  // Div64 and Mod64 leave a zero divisor to their caller, so a constant division by zero is
  // reported here, at the operator's position.
  if ((Op == TPasToken::kwDiv || Op == TPasToken::kwMod) && B == 0)
    throw EPasError(peDivisionByZero, Pos);
  int64_t R = 0;
  switch (Op) {
    case TPasToken::Plus: R = Add64(A, B); break;
    case TPasToken::Minus: R = Sub64(A, B); break;
    case TPasToken::Star: R = Mul64(A, B); break;
    case TPasToken::kwDiv: R = Div64(A, B); break;
    case TPasToken::kwMod: R = Mod64(A, B); break;
    case TPasToken::kwShl: R = Wide64 ? Shl64(A, B) : Shl32(A, B); break;
    case TPasToken::kwShr: R = Wide64 ? Shr64(A, B) : Shr32(A, B); break;
    case TPasToken::kwAnd: R = A & B; break;
    case TPasToken::kwOr: R = A | B; break;
    case TPasToken::kwXor: R = A ^ B; break;
    default: throw EPasError(peInternalError, Pos, "integer operator");
  }
  // Brings the result back into its type: the Longint 2147483647 + 1 becomes -2147483648, and the
  // Cardinal 0 - 1 becomes 4294967295. For a Cardinal shift this also undoes the sign extension of
  // Shl32 and Shr32.
  if (!Wide) return Wrap32(R);
  return Type.Code == TPasTypeCode::Cardinal ? Normalize(R, TPasNormKind::Cardinal) : R;
}

// Order is negative, zero or positive as the left operand is less than, equal to or greater than
// the right; the default branch is the test for greater or equal.
bool EvalComparison(TPasToken Op, int Order) {
  switch (Op) {
    case TPasToken::Equal: return Order == 0;
    case TPasToken::NotEqual: return Order != 0;
    case TPasToken::Less: return Order < 0;
    case TPasToken::LessEqual: return Order <= 0;
    case TPasToken::Greater: return Order > 0;
    default: return Order >= 0;
  }
}

// Var parameters take variables of exactly the parameter's type; an array parameter without an
// element type (standard routines) takes any array.
bool MatchesVarParameter(TPasType Arg, TPasType Param) {
  // No conversion is allowed for a var argument, since the routine works on the caller's variable
  // itself. Any array fits the parameter without an element type.
  if (PasIsArray(Param) && Param.Element == TPasTypeCode::None) return PasIsArray(Arg);
  return Arg == Param;
}

}  // namespace

// Routine may be null: then no name stands for a function result, and Exit may not carry a value.
TPasChecker::TPasChecker(const TPasScopeChain& Scopes, const TPasProgram& Program,
                         const std::vector<TPasNativeRoutine>& Natives,
                         const TPasSignature* Routine)
    : Scopes(Scopes), Program(Program), Natives(Natives), Routine(Routine) {}

// Expects the callee of a checked call. For Standard the index is then a TPasStdFn, not the
// position in PasStdRoutines() that a symbol holds; CheckCall translates it first.
const TPasSignature& TPasChecker::SignatureOf(const TPasCallee& Callee) const {
  switch (Callee.Kind) {
    case TPasCalleeKind::Script: return Program.Routines[Callee.Index].Signature;
    case TPasCalleeKind::Native: return Natives[Callee.Index].Signature;
    default: return PasStdSignature(static_cast<TPasStdFn>(Callee.Index));
  }
}

// Compares exactly, so the signature's name must be in upper case like the identifiers in the
// tree.
bool TPasChecker::IsCurrentFunction(const std::string& Name) const {
  return Routine && Routine->IsFunction() && Routine->Name == Name;
}

// ---- Expressions --------------------------------------------------------------------------

void TPasChecker::CheckExpression(TPasExprPtr& E) {
  // Const, Var and Convert nodes need no work, so checking a resolved variable a second time, as
  // CheckIndex may do, changes nothing.
  switch (E->Kind) {
    case TPasExprKind::Name: ResolveName(E); break;
    case TPasExprKind::Call: CheckCall(E); break;
    case TPasExprKind::Index: CheckIndex(E); break;
    case TPasExprKind::Unary: CheckUnary(E); break;
    case TPasExprKind::Binary: CheckBinary(E); break;
    default: break;
  }
  // Tested after the switch because ResolveName can turn a Name into a Call. A procedure has no
  // result type and is refused as a value; CheckCallStatement calls CheckCall directly to avoid
  // this test.
  if (E->Kind == TPasExprKind::Call && E->Type.Code == TPasTypeCode::None)
    throw EPasError(peNoResultValue, E->Pos, E->Name);
}

// Folding has already happened when the kind is tested, so 2 * 3 + 1 is accepted as the constant
// 7.
void TPasChecker::CheckConstant(TPasExprPtr& E) {
  CheckExpression(E);
  if (!IsConst(E)) throw EPasError(peConstantExpected, E->Pos);
}

void TPasChecker::ResolveName(TPasExprPtr& E) {
  const TPasSymbol* Sym = Scopes.Find(E->Name);
  if (!Sym) throw EPasError(peUnknownIdentifier, E->Pos, E->Name);
  switch (Sym->Kind) {
    // Both value fields are copied; Type tells which one counts.
    case TPasSymbolKind::Const:
      E->Kind = TPasExprKind::Const;
      E->Type = Sym->Type;
      E->IntValue = Sym->IntValue;
      E->StrValue = Sym->StrValue;
      break;
    // ReadOnly is not looked at, as reading such a variable is allowed; CheckLValue refuses to
    // write to it.
    case TPasSymbolKind::Var:
      E->Kind = TPasExprKind::Var;
      E->Type = Sym->Type;
      E->Slot = Sym->Slot;
      break;
    case TPasSymbolKind::Type:
      throw EPasError(peTypeMismatch, E->Pos, "type " + E->Name + " used as a value");
    // A routine name without parentheses is a call without arguments. This holds for the current
    // function's own name too, which only CheckLValue takes as the result variable.
    case TPasSymbolKind::Routine:
      E->Kind = TPasExprKind::Call;
      CheckCall(E);
      break;
  }
}

void TPasChecker::CheckCall(TPasExprPtr& E) {
  const TPasSymbol* Sym = Scopes.Find(E->Name);
  if (!Sym) throw EPasError(peUnknownIdentifier, E->Pos, E->Name);
  // A typecast such as Byte(X) has the form of a call and is told apart only by the symbol found.
  if (Sym->Kind == TPasSymbolKind::Type) return CheckTypecast(E, Sym->Type);
  if (Sym->Kind != TPasSymbolKind::Routine)
    throw EPasError(peSyntaxError, E->Pos, E->Name + " is not a routine");
  if (Sym->Callee.Kind == TPasCalleeKind::Standard) {
    const TPasStdRoutine& Std = PasStdRoutines()[Sym->Callee.Index];
    // Length, SetLength, Ord, Chr, Inc and Dec have no single fixed signature and take their own
    // path.
    if (Std.Form != TPasStdForm::Call) return CheckStandardForm(E, *Sym);
    // Switches from the symbol's table position to the routine's TPasStdFn, the meaning that
    // SignatureOf expects of Index.
    E->Callee = {TPasCalleeKind::Standard, static_cast<int>(Std.Fn), nullptr};
  } else {
    E->Callee = Sym->Callee;
  }
  // Kind and Index must be set before this, because SignatureOf reads them.
  E->Callee.Signature = &SignatureOf(E->Callee);
  CheckArguments(*E, *E->Callee.Signature);
  E->Type = E->Callee.Signature->Result;
}

void TPasChecker::CheckArguments(TPasExpr& Call, const TPasSignature& Sig) {
  // The count must match exactly; there are no optional parameters.
  if (Call.Kids.size() != Sig.Params.size())
    throw EPasError(peWrongParameterCount, Call.Pos, Call.Name);
  for (size_t I = 0; I < Sig.Params.size(); ++I) {
    const TPasParam& P = Sig.Params[I];
    TPasExprPtr& Arg = Call.Kids[I];
    // Must not go through CheckExpression, which would turn a constant's name into its value and
    // the current function's name into a call.
    if (P.Mode == TPasParamMode::Var) {
      CheckLValue(Arg, true);
      if (!MatchesVarParameter(Arg->Type, P.Type))
        throw EPasError(peTypeMismatch, Arg->Pos, "var parameter " + P.Name);
      continue;
    }
    CheckExpression(Arg);
    // An array parameter without an element type takes the argument as it is, with no conversion.
    if (PasIsArray(P.Type) && P.Type.Element == TPasTypeCode::None) {
      if (!PasIsArray(Arg->Type)) throw EPasError(peTypeMismatch, Arg->Pos, "array expected");
      continue;
    }
    Coerce(Arg, P.Type);
  }
}

// Length and SetLength pick their routine by the argument; Ord and Chr become conversions.
void TPasChecker::CheckStandardForm(TPasExprPtr& E, const TPasSymbol& Sym) {
  TPasStdForm Form = PasStdRoutines()[Sym.Callee.Index].Form;
  if (Form == TPasStdForm::Inc || Form == TPasStdForm::Dec)
    throw EPasError(peNoResultValue, E->Pos, E->Name);
  size_t Expected = Form == TPasStdForm::SetLength ? 2 : 1;
  if (E->Kids.size() != Expected) throw EPasError(peWrongParameterCount, E->Pos, E->Name);
  TPasExprPtr& Arg = E->Kids[0];
  if (Form == TPasStdForm::SetLength) {
    CheckLValue(Arg, true);
  } else {
    CheckExpression(Arg);
  }
  TPasType T = Arg->Type;
  switch (Form) {
    case TPasStdForm::Ord:
      if (!PasIsOrdinal(T)) throw EPasError(peTypeMismatch, Arg->Pos, "ordinal expected");
      if (IsConst(Arg)) return MakeConstInt(E, Promote(T), Arg->IntValue);
      WrapInConvert(Arg, Promote(T));
      E = std::move(Arg);
      return;
    case TPasStdForm::Chr:
      if (!PasIsInteger(T)) throw EPasError(peTypeMismatch, Arg->Pos, "integer expected");
      if (IsConst(Arg))
        return MakeConstInt(E, PasTypes::Char, Normalize(Arg->IntValue, TPasNormKind::Char));
      WrapInConvert(Arg, PasTypes::Char);
      E = std::move(Arg);
      return;
    case TPasStdForm::Length:
      if (T.Code == TPasTypeCode::Char) return MakeConstInt(E, PasTypes::Longint, 1);
      if (IsConst(Arg) && PasIsString(T))
        return MakeConstInt(E, PasTypes::Longint, static_cast<int64_t>(Utf8CharCount(Arg->StrValue)));
      break;
    default:
      break;
  }
  if (!PasIsString(T) && !PasIsArray(T))
    throw EPasError(peTypeMismatch, Arg->Pos, "string or array expected");
  TPasStdFn Fn = Form == TPasStdForm::Length
                     ? (PasIsString(T) ? TPasStdFn::LengthStr : TPasStdFn::LengthArray)
                     : (PasIsString(T) ? TPasStdFn::SetLengthStr : TPasStdFn::SetLengthArray);
  E->Callee = {TPasCalleeKind::Standard, static_cast<int>(Fn), &PasStdSignature(Fn)};
  E->Type = E->Callee.Signature->Result;
  if (Form == TPasStdForm::SetLength) {
    CheckExpression(E->Kids[1]);
    Coerce(E->Kids[1], PasTypes::Longint);
  }
}

// A value typecast to an ordinal type: Byte(X), Char(X), Integer(C), ...
void TPasChecker::CheckTypecast(TPasExprPtr& E, TPasType To) {
  if (E->Kids.size() != 1) throw EPasError(peWrongParameterCount, E->Pos, E->Name);
  TPasExprPtr& Arg = E->Kids[0];
  CheckExpression(Arg);
  bool ToBoolean = To.Code == TPasTypeCode::Boolean;
  // Ordinals convert freely into each other, except that only a Boolean may be cast to Boolean.
  bool Valid = PasIsOrdinal(To) && PasIsOrdinal(Arg->Type) &&
               (!ToBoolean || Arg->Type.Code == TPasTypeCode::Boolean);
  if (!Valid) throw EPasError(peTypeMismatch, E->Pos, "invalid typecast");
  if (IsConst(Arg)) {
    // A typecast wraps where Coerce would report a range error: Byte(300) is 44. Int64 is passed
    // by because TPasNormKind has no entry for it and the value already fits.
    int64_t V = To.Code == TPasTypeCode::Int64 ? Arg->IntValue
                                                : Normalize(Arg->IntValue, PasNormKindOf(To));
    return MakeConstInt(E, To, V);
  }
  WrapInConvert(Arg, To);
  E = std::move(Arg);
}

// Also called by CheckLValue with the base already resolved. The index may be of any integer type
// and keeps it.
void TPasChecker::CheckIndex(TPasExprPtr& E) {
  CheckExpression(E->Kids[0]);
  CheckExpression(E->Kids[1]);
  if (!PasIsInteger(E->Kids[1]->Type))
    throw EPasError(peTypeMismatch, E->Kids[1]->Pos, "integer index expected");
  TPasType Base = E->Kids[0]->Type;
  if (PasIsString(Base))
    E->Type = PasTypes::Char;
  else if (PasIsArray(Base))
    E->Type = TPasType(Base.Element);
  else
    throw EPasError(peTypeMismatch, E->Pos, "string or array expected");
}

void TPasChecker::CheckUnary(TPasExprPtr& E) {
  CheckExpression(E->Kids[0]);
  TPasExprPtr& Kid = E->Kids[0];
  TPasType T = Kid->Type;
  // Boolean values are 0 and 1, so 1 minus the value is the negation. For integers, not is bitwise
  // and handled below.
  if (E->Op == TPasToken::kwNot && T.Code == TPasTypeCode::Boolean) {
    E->Type = T;
    if (IsConst(Kid)) MakeConstInt(E, T, 1 - Kid->IntValue);
    return;
  }
  if (!PasIsInteger(T)) throw EPasError(peTypeMismatch, E->Pos, "integer expected");
  // Unary plus vanishes from the tree, and the operand keeps its type without promotion.
  if (E->Op == TPasToken::Plus) {
    E = std::move(Kid);
    return;
  }
  bool Negate = E->Op == TPasToken::Minus;
  // The negative of a Cardinal does not fit a Cardinal, so minus gives Int64; not keeps Cardinal.
  E->Type = Negate && T.Code == TPasTypeCode::Cardinal ? PasTypes::Int64 : Promote(T);
  if (!IsConst(Kid)) return;
  // Computed in 64 bits and then cut to the result type: not of the Cardinal 0 is -1 here and
  // 4294967295 after Normalize.
  int64_t V = Negate ? Neg64(Kid->IntValue) : ~Kid->IntValue;
  if (E->Type.Code == TPasTypeCode::Longint) V = Wrap32(V);
  if (E->Type.Code == TPasTypeCode::Cardinal) V = Normalize(V, TPasNormKind::Cardinal);
  MakeConstInt(E, E->Type, V);
}

void TPasChecker::CheckBinary(TPasExprPtr& E) {
  CheckExpression(E->Kids[0]);
  CheckExpression(E->Kids[1]);
  TPasType L = E->Kids[0]->Type, R = E->Kids[1]->Type;
  // Comparisons come first, as they have their own rules for which operand types may meet.
  if (IsRelationalOp(E->Op)) return CheckComparison(E);
  switch (E->Op) {
    case TPasToken::Plus:
      // Two Chars are joined as well, giving a String.
      if (IsStringLike(L) && IsStringLike(R)) return CheckConcatenation(E);
      return CheckIntegerBinary(E);
    case TPasToken::Slash:
      throw EPasError(peNotSupported, E->Pos, "real division");
    case TPasToken::kwAnd:
    case TPasToken::kwOr:
    case TPasToken::kwXor:
      // A Boolean mixed with an integer falls through to CheckIntegerBinary, which refuses it.
      if (L.Code == TPasTypeCode::Boolean && R.Code == TPasTypeCode::Boolean)
        return CheckBooleanBinary(E);
      return CheckIntegerBinary(E);
    default:
      return CheckIntegerBinary(E);
  }
}

void TPasChecker::CheckIntegerBinary(TPasExprPtr& E) {
  TPasType L = E->Kids[0]->Type, R = E->Kids[1]->Type;
  if (!PasIsInteger(L) || !PasIsInteger(R)) throw EPasError(peTypeMismatch, E->Pos);
  bool Shift = E->Op == TPasToken::kwShl || E->Op == TPasToken::kwShr;
  // The shift count has no say in the type: a Longint shifted by an Int64 stays Longint.
  E->Type = Shift ? Promote(L) : ArithmeticResult(L, R);
  if (IsConst(E->Kids[0]) && IsConst(E->Kids[1]))
    MakeConstInt(E, E->Type,
                 EvalInteger(E->Op, E->Type, E->Kids[0]->IntValue, E->Kids[1]->IntValue, E->Pos));
}

// Both operands are Boolean, with values 0 or 1, so the bitwise operators give the logical result.
void TPasChecker::CheckBooleanBinary(TPasExprPtr& E) {
  E->Type = PasTypes::Boolean;
  if (!IsConst(E->Kids[0]) || !IsConst(E->Kids[1])) return;
  int64_t A = E->Kids[0]->IntValue, B = E->Kids[1]->IntValue;
  int64_t V = E->Op == TPasToken::kwAnd ? (A & B) : E->Op == TPasToken::kwOr ? (A | B) : (A ^ B);
  MakeConstInt(E, PasTypes::Boolean, V);
}

void TPasChecker::CheckComparison(TPasExprPtr& E) {
  TPasType L = E->Kids[0]->Type, R = E->Kids[1]->Type;
  // Two Chars are left to the ordinal rule; a Char is widened only when it meets a String.
  bool Strings = IsStringLike(L) && IsStringLike(R) && (PasIsString(L) || PasIsString(R));
  // Integers of different types may be compared, but Char and Boolean only with their own type.
  bool Ordinals = (PasIsInteger(L) && PasIsInteger(R)) ||
                  (PasIsOrdinal(L) && !PasIsInteger(L) && L == R);
  if (!Strings && !Ordinals) throw EPasError(peTypeMismatch, E->Pos);
  if (Strings) {
    Coerce(E->Kids[0], PasTypes::String);
    Coerce(E->Kids[1], PasTypes::String);
  }
  E->Type = PasTypes::Boolean;
  if (!IsConst(E->Kids[0]) || !IsConst(E->Kids[1])) return;
  // Two tests are subtracted rather than the values, whose difference could overflow: 3 against 5
  // gives 0 - 1 = -1. Strings compare byte by byte.
  int Order = Strings ? E->Kids[0]->StrValue.compare(E->Kids[1]->StrValue)
                      : (E->Kids[0]->IntValue > E->Kids[1]->IntValue) -
                            (E->Kids[0]->IntValue < E->Kids[1]->IntValue);
  MakeConstInt(E, PasTypes::Boolean, EvalComparison(E->Op, Order));
}

void TPasChecker::CheckConcatenation(TPasExprPtr& E) {
  Coerce(E->Kids[0], PasTypes::String);
  Coerce(E->Kids[1], PasTypes::String);
  E->Type = PasTypes::String;
  if (!IsConst(E->Kids[0]) || !IsConst(E->Kids[1])) return;
  // Checked before the joined string is built; a result of exactly the maximum length is still
  // accepted.
  if (E->Kids[0]->StrValue.size() + E->Kids[1]->StrValue.size() > kPasMaxStringLength)
    throw EPasError(peOutOfMemory, E->Pos);
  MakeConstString(E, E->Kids[0]->StrValue + E->Kids[1]->StrValue);
}

void TPasChecker::Coerce(TPasExprPtr& E, TPasType To) {
  TPasType From = E->Type;
  if (From == To) return;
  if (PasIsInteger(From) && PasIsInteger(To)) {
    if (!IsConst(E)) return WrapInConvert(E, To);
    if (!PasRangeOf(To).Contains(E->IntValue))
      throw EPasError(peConstantOutOfRange, E->Pos, std::to_string(E->IntValue));
    E->Type = To;
    return;
  }
  if (From.Code == TPasTypeCode::Char && PasIsString(To)) {
    if (IsConst(E)) return MakeConstString(E, Utf8Of(static_cast<uint32_t>(E->IntValue)));
    return WrapInConvert(E, To);
  }
  if (PasIsArray(From) && PasIsArray(To) && To.Element == TPasTypeCode::None) return;
  throw EPasError(peTypeMismatch, E->Pos, PasTypeName(From) + " to " + PasTypeName(To));
}

// ---- Variables ----------------------------------------------------------------------------

void TPasChecker::CheckLValue(TPasExprPtr& E, bool ForVarParameter) {
  if (E->Kind == TPasExprKind::Var) return;
  if (E->Kind == TPasExprKind::Name) {
    const TPasSymbol* Sym = Scopes.Find(E->Name);
    if (!Sym) throw EPasError(peUnknownIdentifier, E->Pos, E->Name);
    // Inside a function its own name as a target is the result variable, which lives in slot 0.
    if (Sym->Kind == TPasSymbolKind::Routine && IsCurrentFunction(E->Name)) {
      E->Kind = TPasExprKind::Var;
      E->Type = Routine->Result;
      E->Slot = 0;
      return;
    }
    // Also reached for the base of an index, so elements of a read-only array cannot be changed
    // either.
    if (Sym->Kind != TPasSymbolKind::Var || Sym->ReadOnly)
      throw EPasError(peVariableExpected, E->Pos, E->Name);
    E->Kind = TPasExprKind::Var;
    E->Type = Sym->Type;
    E->Slot = Sym->Slot;
    return;
  }
  if (E->Kind != TPasExprKind::Index) throw EPasError(peVariableExpected, E->Pos);
  // The base goes first through CheckLValue: CheckIndex alone would take the current function's
  // name for a call. Afterwards it is a Var, which CheckIndex leaves alone.
  CheckLValue(E->Kids[0], false);
  // One index level is the limit: in A[1][2] the base is itself an Index and is refused.
  if (E->Kids[0]->Kind != TPasExprKind::Var) throw EPasError(peVariableExpected, E->Pos);
  CheckIndex(E);
  // S[1] := 'x' is allowed, but a character of a string cannot be handed over as a variable, so
  // Inc(S[1]) is refused. An array element can.
  if (ForVarParameter && E->Type.Code == TPasTypeCode::Char && PasIsString(E->Kids[0]->Type))
    throw EPasError(peVariableExpected, E->Pos, "a character of a string");
}

// ---- Statements ---------------------------------------------------------------------------

void TPasChecker::CheckCondition(TPasExprPtr& E) {
  // There is no conversion to Boolean, so an integer condition is an error.
  CheckExpression(E);
  if (E->Type.Code != TPasTypeCode::Boolean)
    throw EPasError(peTypeMismatch, E->Pos, "Boolean expression expected");
}

void TPasChecker::CheckLoopBody(TPasStmt& S) {
  // A counter rather than a flag, so that Break after an inner loop still counts as inside the
  // outer one.
  ++LoopDepth;
  for (auto& B : S.Body) CheckStatement(*B);
  --LoopDepth;
}

void TPasChecker::CheckStatement(TPasStmt& S) {
  switch (S.Kind) {
    case TPasStmtKind::Empty:
    // CheckIncDec checks the parts of such a node while making it.
    case TPasStmtKind::IncDec:
      break;
    case TPasStmtKind::Assign:
      // The target comes first because its type is what the value is coerced to.
      CheckLValue(S.Target, false);
      CheckExpression(S.Value);
      Coerce(S.Value, S.Target->Type);
      break;
    case TPasStmtKind::Call: CheckCallStatement(S); break;
    case TPasStmtKind::Compound:
      for (auto& B : S.Body) CheckStatement(*B);
      break;
    case TPasStmtKind::If:
      CheckCondition(S.Value);
      for (auto& B : S.Body) CheckStatement(*B);
      break;
    case TPasStmtKind::While:
      CheckCondition(S.Value);
      CheckLoopBody(S);
      break;
    case TPasStmtKind::Repeat:
      // The body is checked before the condition, following the source order, so the first error
      // reported is the first in the text.
      CheckLoopBody(S);
      CheckCondition(S.Value);
      break;
    case TPasStmtKind::For: CheckFor(S); break;
    case TPasStmtKind::Case: CheckCase(S); break;
    case TPasStmtKind::Exit: CheckExit(S); break;
    case TPasStmtKind::Break:
    case TPasStmtKind::Continue:
      if (LoopDepth == 0) throw EPasError(peNotInLoop, S.Pos);
      break;
  }
}

void TPasChecker::CheckCallStatement(TPasStmt& S) {
  TPasExprPtr& E = S.Value;
  if (E->Kind != TPasExprKind::Name && E->Kind != TPasExprKind::Call)
    throw EPasError(peSyntaxError, E->Pos, "statement expected");
  const TPasSymbol* Sym = Scopes.Find(E->Name);
  if (!Sym) throw EPasError(peUnknownIdentifier, E->Pos, E->Name);
  if (Sym->Kind != TPasSymbolKind::Routine)
    throw EPasError(peSyntaxError, E->Pos, "statement expected");
  // Must come before CheckCall, where Inc and Dec would be refused as having no value.
  if (Sym->Callee.Kind == TPasCalleeKind::Standard) {
    TPasStdForm Form = PasStdRoutines()[Sym->Callee.Index].Form;
    if (Form == TPasStdForm::Inc || Form == TPasStdForm::Dec)
      return CheckIncDec(S, Form == TPasStdForm::Dec);
  }
  E->Kind = TPasExprKind::Call;
  // A function may be called as a statement too; its result type is not looked at.
  CheckCall(E);
  // Ord, Chr and constant cases of Length have by now become a Convert or Const node, which does
  // nothing as a statement.
  if (E->Kind != TPasExprKind::Call) throw EPasError(peSyntaxError, E->Pos, "statement expected");
}

void TPasChecker::CheckIncDec(TPasStmt& S, bool Down) {
  // The call is taken out of S.Value, which will hold the amount instead. It stays alive to the
  // end of the method, as its operands and position are still needed.
  TPasExprPtr Call = std::move(S.Value);
  if (Call->Kids.empty() || Call->Kids.size() > 2)
    throw EPasError(peWrongParameterCount, Call->Pos, Call->Name);
  S.Kind = TPasStmtKind::IncDec;
  S.Down = Down;
  S.Target = std::move(Call->Kids[0]);
  CheckLValue(S.Target, true);
  TPasType T = S.Target->Type;
  // Char is allowed beside the integers, Boolean is not.
  if (!PasIsInteger(T) && T.Code != TPasTypeCode::Char)
    throw EPasError(peTypeMismatch, S.Target->Pos, "ordinal variable expected");
  if (Call->Kids.size() == 2) {
    S.Value = std::move(Call->Kids[1]);
    CheckExpression(S.Value);
    if (!PasIsInteger(S.Value->Type)) throw EPasError(peTypeMismatch, S.Value->Pos);
  } else {
    // Without a second argument the amount is the constant 1, so an IncDec statement has a Value
    // in both forms.
    S.Value = PasMakeExpr(TPasExprKind::Const, Call->Pos);
    S.Value->Type = PasTypes::Longint;
    S.Value->IntValue = 1;
  }
}

void TPasChecker::CheckFor(TPasStmt& S) {
  CheckLValue(S.Target, true);
  // The counter must be a plain variable; an array element passes CheckLValue but is refused here.
  if (S.Target->Kind != TPasExprKind::Var || !PasIsOrdinal(S.Target->Type))
    throw EPasError(peTypeMismatch, S.Target->Pos, "ordinal variable expected");
  CheckExpression(S.Value);
  // Both bounds take the counter's type, so a constant limit of 256 for a Byte counter is an
  // error.
  Coerce(S.Value, S.Target->Type);
  CheckExpression(S.Limit);
  Coerce(S.Limit, S.Target->Type);
  CheckLoopBody(S);
}

void TPasChecker::CheckCase(TPasStmt& S) {
  CheckExpression(S.Value);
  TPasType T = S.Value->Type;
  if (!PasIsOrdinal(T) && !PasIsString(T))
    throw EPasError(peTypeMismatch, S.Value->Pos, "ordinal or string selector expected");
  for (auto& Branch : S.Branches) {
    for (auto& Label : Branch.Labels) {
      // Must precede Coerce, which tests a constant's range but would wrap anything else in a
      // Convert.
      CheckConstant(Label.Low);
      // Labels take the selector's type: with a String selector the label 'a' becomes a String,
      // and with a Byte selector 300 is refused.
      Coerce(Label.Low, T);
      if (!Label.High) continue;
      if (PasIsString(T)) throw EPasError(peTypeMismatch, Label.High->Pos, "string range");
      CheckConstant(Label.High);
      Coerce(Label.High, T);
    }
    CheckStatement(*Branch.Body);
  }
  // Comes after the loop because the comparison relies on all labels being constants of the one
  // selector type.
  CheckCaseLabelsUnique(S);
  // For a case statement, Body holds the else part.
  for (auto& B : S.Body) CheckStatement(*B);
}

void TPasChecker::CheckCaseLabelsUnique(const TPasStmt& S) {
  struct TSpan {
    int64_t Low, High;
    // Points into the tree, which stays unchanged during the check; null for ordinal labels.
    const std::string* Text;
  };
  std::vector<TSpan> Seen;
  for (const auto& Branch : S.Branches) {
    for (const auto& Label : Branch.Labels) {
      // A single value is a range with equal ends, so one overlap test serves both.
      TSpan Span{Label.Low->IntValue, Label.High ? Label.High->IntValue : Label.Low->IntValue,
                 PasIsString(Label.Low->Type) ? &Label.Low->StrValue : nullptr};
      for (const TSpan& Other : Seen) {
        // Since the labels share one type, Other has a Text whenever Span has. The ranges 1..5 and
        // 5..9 overlap because 1 <= 9 and 5 <= 5; 1..4 and 5..9 do not.
        bool Overlaps = Span.Text ? *Span.Text == *Other.Text
                                  : Span.Low <= Other.High && Other.Low <= Span.High;
        if (Overlaps) throw EPasError(peDuplicateCaseLabel, Label.Low->Pos);
      }
      Seen.push_back(Span);
    }
  }
}

void TPasChecker::CheckExit(TPasStmt& S) {
  // A bare Exit is allowed everywhere, in functions too.
  if (!S.Value) return;
  if (!Routine || !Routine->IsFunction()) throw EPasError(peNoResultValue, S.Pos);
  CheckExpression(S.Value);
  // The value follows the same conversion rules as an assignment to the function's result.
  Coerce(S.Value, Routine->Result);
}

}  // namespace cw
