/*
 * Translates a checked syntax tree into register-machine instructions appended to one chunk.
 * GenerateBody walks the statements, which pull in expressions, and closes the routine with a
 * single Ret that Exit statements jump to. Temporaries form a stack above FirstTemp: Top rises
 * with AllocTemp and falls back to a saved mark, while NumSlots keeps the highest level reached.
 * Forward jumps are emitted with an open offset, collected in lists and patched once their target
 * is known. The tree must already have names resolved and conversions inserted, because operand
 * types alone choose the opcodes.
 */
#include "pascal/PasCodeGen.h"

#include <algorithm>
#include <limits>

#include "pascal/PasErrors.h"

namespace cw {

namespace {

bool IsConst(const TPasExpr& E) { return E.Kind == TPasExprKind::Const; }

bool FitsInt16(int64_t V) { return V >= INT16_MIN && V <= INT16_MAX; }

bool IsBooleanOp(const TPasExpr& E, TPasToken Op) {
  return E.Kind == TPasExprKind::Binary && E.Op == Op && E.Type.Code == TPasTypeCode::Boolean;
}

// Collects the operands of a chain of string "+" operations, leftmost first.
void FlattenConcat(const TPasExpr& E, std::vector<const TPasExpr*>& Leaves) {
  // Walking down the left spine meets the right operands last to first, hence the reversed insert.
  // A + B + C collects C, B and then yields A, B, C. A parenthesised right side, as in A + (B +
  // C), stays one leaf.
  std::vector<const TPasExpr*> Rights;
  const TPasExpr* Node = &E;
  while (Node->Kind == TPasExprKind::Binary && Node->Op == TPasToken::Plus &&
         PasIsString(Node->Type)) {
    Rights.push_back(Node->Kids[1].get());
    Node = Node->Kids[0].get();
  }
  Leaves.push_back(Node);
  Leaves.insert(Leaves.end(), Rights.rbegin(), Rights.rend());
}

// The 32-bit and 64-bit opcode of one operator. Bitwise operators carry the same opcode in both
// fields, which GenIntegerBinaryInto uses to recognise them.
struct TIntOps {
  TPasOp Long;
  TPasOp Wide;
};

TIntOps IntOpsOf(TPasToken Op) {
  switch (Op) {
    case TPasToken::Plus: return {TPasOp::AddL, TPasOp::AddQ};
    case TPasToken::Minus: return {TPasOp::SubL, TPasOp::SubQ};
    case TPasToken::Star: return {TPasOp::MulL, TPasOp::MulQ};
    case TPasToken::kwDiv: return {TPasOp::DivL, TPasOp::DivQ};
    case TPasToken::kwMod: return {TPasOp::ModL, TPasOp::ModQ};
    case TPasToken::kwShl: return {TPasOp::ShlL, TPasOp::ShlQ};
    case TPasToken::kwShr: return {TPasOp::ShrL, TPasOp::ShrQ};
    case TPasToken::kwAnd: return {TPasOp::And, TPasOp::And};
    case TPasToken::kwOr: return {TPasOp::Or, TPasOp::Or};
    // Every operator not listed above ends here, so callers must pass integer operators only.
    default: return {TPasOp::Xor, TPasOp::Xor};
  }
}

}  // namespace

TPasCodeGen::TPasCodeGen(TPasProgram& Program, TPasChunk& Chunk, uint16_t FirstTemp)
    : Program(Program), Chunk(Chunk), FirstTemp(FirstTemp), Top(FirstTemp) {
  // The result, parameters and locals count as used even if the body needs no temporary.
  Chunk.NumSlots = FirstTemp;
}

void TPasCodeGen::GenerateBody(const TPasStmt& Body) {
  GenStatement(Body);
  // Exits are patched before Ret is emitted, so they land on it; falling off the end of the body
  // reaches the same instruction.
  PatchJumpsHere(Exits);
  Emit(TPasOp::Ret, 0, 0, 0, Body.Pos);
}

// ---- Slots and emission -------------------------------------------------------------------

uint16_t TPasCodeGen::AllocTemp() {
  // Slots from 0x8000 up would read as globals, so the frame has to stop below that flag.
  if (Top >= kPasMaxSlot) throw EPasError(peTooComplex, -1, "too many slots");
  uint16_t Slot = Top++;
  Chunk.NumSlots = std::max<uint16_t>(Chunk.NumSlots, Top);
  return Slot;
}

size_t TPasCodeGen::Emit(TPasOp Op, uint16_t A, uint16_t B, uint16_t C, int Pos) {
  // The limit keeps every instruction index, and every difference between two of them, within the
  // signed 32-bit arithmetic of PatchJumpTo.
  if (Chunk.Code.size() >= static_cast<size_t>(std::numeric_limits<int32_t>::max() / 2))
    throw EPasError(peTooComplex, Pos, "routine too large");
  Chunk.Code.push_back({Op, A, B, C});
  // Code and Positions grow together, so one index serves both when a run-time error needs its
  // source position.
  Chunk.Positions.push_back(Pos);
  return Chunk.Code.size() - 1;
}

size_t TPasCodeGen::EmitBC(TPasOp Op, uint16_t A, int32_t BC, int Pos) {
  // Going through unsigned makes the split well defined for negative values: -2 becomes B = 0xFFFE
  // and C = 0xFFFF, which TPasInstr::BC joins again.
  auto U = static_cast<uint32_t>(BC);
  return Emit(Op, A, static_cast<uint16_t>(U & 0xFFFF), static_cast<uint16_t>(U >> 16), Pos);
}

void TPasCodeGen::PatchJumpTo(size_t At, size_t Target) {
  // Offsets count from the instruction after the jump. A jump at 10 to 15 stores 4, and one at 20
  // back to 5 stores -16.
  auto Offset = static_cast<uint32_t>(static_cast<int32_t>(Target) - static_cast<int32_t>(At + 1));
  Chunk.Code[At].B = static_cast<uint16_t>(Offset & 0xFFFF);
  Chunk.Code[At].C = static_cast<uint16_t>(Offset >> 16);
}

void TPasCodeGen::PatchJumpHere(size_t At) { PatchJumpTo(At, Chunk.Code.size()); }

void TPasCodeGen::PatchJumpsHere(const std::vector<size_t>& Jumps) {
  for (size_t J : Jumps) PatchJumpHere(J);
}

int16_t TPasCodeGen::ShortOffset(size_t From, size_t Target, int Pos) const {
  int64_t Offset = static_cast<int64_t>(Target) - static_cast<int64_t>(From + 1);
  // The for-loop instructions need A and B for the variable and the limit, leaving just 16 bits
  // for the distance. Other jumps have 32.
  if (!FitsInt16(Offset)) throw EPasError(peTooComplex, Pos, "loop body too large");
  return static_cast<int16_t>(Offset);
}

void TPasCodeGen::EmitMove(TPasType T, uint16_t Dst, uint16_t Src, int Pos) {
  // Callers rely on this to drop the copy when a value was already built in its destination.
  if (Dst == Src) return;
  TPasOp Op = PasIsString(T) ? TPasOp::MoveS : PasIsArray(T) ? TPasOp::MoveA : TPasOp::MoveI;
  Emit(Op, Dst, Src, 0, Pos);
}

// ---- Expressions --------------------------------------------------------------------------

uint16_t TPasCodeGen::GenExpr(const TPasExpr& E) {
  // A variable is returned as its own slot without a copy, so the caller must treat the result as
  // read-only. Otherwise the value sits in a new temporary that stays allocated until the caller
  // frees back to its mark.
  if (E.Kind == TPasExprKind::Var) return E.Slot;
  uint16_t T = AllocTemp();
  GenExprInto(E, T);
  return T;
}

void TPasCodeGen::GenExprInto(const TPasExpr& E, uint16_t Dst) {
  // The mark is taken after the caller has reserved Dst, so freeing to it releases the operands'
  // temporaries but keeps the result.
  uint16_t Mark = Top;
  switch (E.Kind) {
    case TPasExprKind::Const: GenConstInto(E, Dst); break;
    case TPasExprKind::Var: EmitMove(E.Type, Dst, E.Slot, E.Pos); break;
    case TPasExprKind::Convert: GenConvertInto(E, Dst); break;
    case TPasExprKind::Index: GenIndexInto(E, Dst); break;
    case TPasExprKind::Unary: GenUnaryInto(E, Dst); break;
    case TPasExprKind::Binary: GenBinaryInto(E, Dst); break;
    case TPasExprKind::Call: GenCall(E, Dst); break;
    case TPasExprKind::Name: throw EPasError(peInternalError, E.Pos, "unresolved name");
  }
  FreeTo(Mark);
}

void TPasCodeGen::GenConstInto(const TPasExpr& E, uint16_t Dst) {
  if (PasIsString(E.Type)) {
    EmitBC(TPasOp::LoadS, Dst, Program.AddStrConst(E.StrValue), E.Pos);
  } else if (E.IntValue >= INT32_MIN && E.IntValue <= INT32_MAX) {
    // Small values travel inside the instruction; the pool is needed only when the value does not
    // fit the signed 32-bit BC operand.
    EmitBC(TPasOp::LoadI, Dst, static_cast<int32_t>(E.IntValue), E.Pos);
  } else {
    EmitBC(TPasOp::LoadK, Dst, Program.AddIntConst(E.IntValue), E.Pos);
  }
}

void TPasCodeGen::GenConvertInto(const TPasExpr& E, uint16_t Dst) {
  const TPasExpr& Kid = *E.Kids[0];
  if (PasIsString(E.Type)) {
    Emit(TPasOp::CharToStr, Dst, GenExpr(Kid), 0, E.Pos);
    return;
  }
  // A widening such as Byte to Longint cannot change the value, so the operand is built straight
  // in Dst and no Norm is spent. Int64 holds every ordinal and is let through without comparing
  // ranges.
  if (E.Type.Code == TPasTypeCode::Int64 || PasRangeOf(E.Type).Contains(PasRangeOf(Kid.Type))) {
    GenExprInto(Kid, Dst);
    return;
  }
  // Narrowing wraps instead of failing: 300 converted to Byte becomes 44.
  Emit(TPasOp::Norm, Dst, GenExpr(Kid), static_cast<uint16_t>(PasNormKindOf(E.Type)), E.Pos);
}

void TPasCodeGen::GenIndexInto(const TPasExpr& E, uint16_t Dst) {
  const TPasExpr& Base = *E.Kids[0];
  // Base and index are both in slots before Dst is written, so Dst may be a variable that either
  // of them reads.
  uint16_t B = GenExpr(Base);
  uint16_t I = GenExpr(*E.Kids[1]);
  TPasOp Op = PasIsString(Base.Type) ? TPasOp::GetChar
              : PasIsString(E.Type)  ? TPasOp::GetElemS
                                     : TPasOp::GetElemI;
  Emit(Op, Dst, B, I, E.Pos);
}

void TPasCodeGen::GenUnaryInto(const TPasExpr& E, uint16_t Dst) {
  uint16_t K = GenExpr(*E.Kids[0]);
  if (E.Type.Code == TPasTypeCode::Boolean) {
    Emit(TPasOp::NotB, Dst, K, 0, E.Pos);
    return;
  }
  if (E.Op == TPasToken::Minus)
    Emit(E.Type.Code == TPasTypeCode::Longint ? TPasOp::NegL : TPasOp::NegQ, Dst, K, 0, E.Pos);
  else
    Emit(TPasOp::NotI, Dst, K, 0, E.Pos);
  // Negation and bitwise not can leave the Cardinal range: not 0 gives -1 in 64 bits, which Norm
  // turns into 4294967295.
  if (E.Type.Code == TPasTypeCode::Cardinal)
    Emit(TPasOp::Norm, Dst, Dst, static_cast<uint16_t>(TPasNormKind::Cardinal), E.Pos);
}

void TPasCodeGen::GenBinaryInto(const TPasExpr& E, uint16_t Dst) {
  // Relational operators go first because their own type is Boolean whatever their operands are;
  // the type tests below would misroute them.
  if (IsRelationalOp(E.Op)) return GenComparisonInto(E, Dst);
  if (PasIsString(E.Type)) return GenConcatInto(E, Dst);
  if (E.Type.Code == TPasTypeCode::Boolean) {
    // xor always needs both operands, so it cannot short-circuit. Booleans are 0 or 1, which lets
    // the bitwise opcode serve.
    if (E.Op == TPasToken::kwXor) {
      uint16_t L = GenExpr(*E.Kids[0]);
      uint16_t R = GenExpr(*E.Kids[1]);
      Emit(TPasOp::Xor, Dst, L, R, E.Pos);
      return;
    }
    return GenShortCircuitInto(E, Dst);
  }
  GenIntegerBinaryInto(E, Dst);
}

void TPasCodeGen::GenIntegerBinaryInto(const TPasExpr& E, uint16_t Dst) {
  TPasTypeCode T = E.Type.Code;
  const TPasExpr& Right = *E.Kids[1];
  bool AddOrSub = E.Op == TPasToken::Plus || E.Op == TPasToken::Minus;
  if (T == TPasTypeCode::Longint && AddOrSub && IsConst(Right)) {
    // Subtraction becomes addition of the negated constant, so X - 5 is AddIL with -5. The range
    // test comes after the sign change: X - 32768 fits, X + 32768 does not and takes the general
    // path.
    int64_t K = E.Op == TPasToken::Plus ? Right.IntValue : -Right.IntValue;
    if (FitsInt16(K)) {
      Emit(TPasOp::AddIL, Dst, GenExpr(*E.Kids[0]), static_cast<uint16_t>(static_cast<int16_t>(K)),
           E.Pos);
      return;
    }
  }
  uint16_t L = GenExpr(*E.Kids[0]);
  uint16_t R = GenExpr(Right);
  TIntOps Ops = IntOpsOf(E.Op);
  bool Shift = E.Op == TPasToken::kwShl || E.Op == TPasToken::kwShr;
  // Cardinal arithmetic runs in 64 bits so that the exact result reaches Norm: 3000000000 +
  // 2000000000 gives 5000000000, wrapped to 705032704. Cardinal shifts use the 32-bit opcodes and
  // are normalised as well.
  bool Long = T == TPasTypeCode::Longint || (T == TPasTypeCode::Cardinal && Shift);
  Emit(Long ? Ops.Long : Ops.Wide, Dst, L, R, E.Pos);
  // and, or and xor of two values in the Cardinal range stay in it, so they need no Norm.
  bool Bitwise = Ops.Long == Ops.Wide;
  if (T == TPasTypeCode::Cardinal && !Bitwise)
    Emit(TPasOp::Norm, Dst, Dst, static_cast<uint16_t>(TPasNormKind::Cardinal), E.Pos);
}

void TPasCodeGen::GenComparisonInto(const TPasExpr& E, uint16_t Dst) {
  bool Strings = PasIsString(E.Kids[0]->Type);
  uint16_t L = GenExpr(*E.Kids[0]);
  uint16_t R = GenExpr(*E.Kids[1]);
  TPasOp Op;
  switch (E.Op) {
    case TPasToken::Equal: Op = Strings ? TPasOp::EqS : TPasOp::EqI; break;
    case TPasToken::NotEqual: Op = Strings ? TPasOp::NeS : TPasOp::NeI; break;
    case TPasToken::Less:
    case TPasToken::Greater: Op = Strings ? TPasOp::LtS : TPasOp::LtI; break;
    default: Op = Strings ? TPasOp::LeS : TPasOp::LeI; break;
  }
  // The machine has only "less" forms, so A > B is emitted as B < A. Swapping the slots after both
  // operands were generated keeps evaluation in source order.
  if (E.Op == TPasToken::Greater || E.Op == TPasToken::GreaterEqual) std::swap(L, R);
  Emit(Op, Dst, L, R, E.Pos);
}

// "and"/"or" on Booleans evaluate the right operand only when needed. The value is built in a
// temporary: the right operand may read the variable that receives the result.
void TPasCodeGen::GenShortCircuitInto(const TPasExpr& E, uint16_t Dst) {
  uint16_t T = IsTemp(Dst) ? Dst : AllocTemp();
  GenExprInto(*E.Kids[0], T);
  // T already holds the final value when the jump is taken: False for "and", True for "or".
  // Otherwise the right operand overwrites it and becomes the result.
  size_t Skip = EmitJump(E.Op == TPasToken::kwAnd ? TPasOp::JmpF : TPasOp::JmpT, T, E.Pos);
  GenExprInto(*E.Kids[1], T);
  PatchJumpHere(Skip);
  EmitMove(E.Type, Dst, T, E.Pos);
}

// A chain "A + B + C" of strings. When Dst is also the leftmost operand (S := S + X + Y) the
// other operands are appended to it in place; otherwise they are joined into Dst, or into a
// temporary when Dst itself is one of the later operands.
void TPasCodeGen::GenConcatInto(const TPasExpr& E, uint16_t Dst) {
  std::vector<const TPasExpr*> Leaves;
  FlattenConcat(E, Leaves);
  bool AppendInPlace = Leaves[0]->Kind == TPasExprKind::Var && Leaves[0]->Slot == Dst;
  std::vector<uint16_t> Operands;
  // All operands are evaluated before the first write to Dst, so a later operand such as a call
  // that takes S still sees the old S.
  for (size_t I = 0; I < Leaves.size(); ++I)
    Operands.push_back(I == 0 && AppendInPlace ? Dst : GenExpr(*Leaves[I]));
  // S := S + X + S must not append in place, since the first Append would change the S read by the
  // second. It is built in a temporary and moved. The caller guarantees a "+" node, so there are
  // at least two operands.
  bool DstIsLaterOperand = std::find(Operands.begin() + 1, Operands.end(), Dst) != Operands.end();
  if (AppendInPlace && !DstIsLaterOperand) {
    for (size_t I = 1; I < Operands.size(); ++I) Emit(TPasOp::Append, Dst, Operands[I], 0, E.Pos);
    return;
  }
  uint16_t T = DstIsLaterOperand ? AllocTemp() : Dst;
  Emit(TPasOp::Concat, T, Operands[0], Operands[1], E.Pos);
  for (size_t I = 2; I < Operands.size(); ++I) Emit(TPasOp::Append, T, Operands[I], 0, E.Pos);
  EmitMove(PasTypes::String, Dst, T, E.Pos);
}

// Lays out a frame of consecutive slots, result first and then one per parameter, emits the call
// and copies var arguments back. Dst is kNoSlot for a call statement, whose result is dropped.
void TPasCodeGen::GenCall(const TPasExpr& E, uint16_t Dst) {
  const TPasSignature& Sig = *E.Callee.Signature;
  uint16_t Mark = Top;
  bool Native = E.Callee.Kind == TPasCalleeKind::Native;
  // How var arguments are passed, fixed before any argument is evaluated: a registered routine
  // gets a variable itself; anything else a copy that is written back after the call.
  auto CopiedVar = [&](size_t I) {
    return Sig.Params[I].Mode == TPasParamMode::Var &&
           !(Native && E.Kids[I]->Kind == TPasExprKind::Var);
  };
  std::vector<TLValue> VarArgs(Sig.Params.size());
  for (size_t I = 0; I < Sig.Params.size(); ++I)
    if (CopiedVar(I)) VarArgs[I] = GenLValue(*E.Kids[I]);
  // The frame: the result lands in Dst directly when Dst is the topmost temporary.
  bool FrameAtDst = Dst != kNoSlot && IsTemp(Dst) && Dst + 1 == Mark && Top == Mark;
  uint16_t Base = FrameAtDst ? Dst : AllocTemp();
  for (size_t I = 0; I < Sig.Params.size(); ++I) {
    uint16_t ArgSlot = AllocTemp();
    if (CopiedVar(I))
      GenLoad(VarArgs[I], ArgSlot, E.Kids[I]->Pos);
    else if (Sig.Params[I].Mode != TPasParamMode::Var)
      GenExprInto(*E.Kids[I], ArgSlot);
  }
  // RefArg applies to the next CallNative, so these come after all arguments are evaluated; a
  // nested native call in an argument would otherwise take them.
  for (size_t I = 0; I < Sig.Params.size(); ++I)
    if (Sig.Params[I].Mode == TPasParamMode::Var && !CopiedVar(I))
      Emit(TPasOp::RefArg, static_cast<uint16_t>(I), E.Kids[I]->Slot, 0, E.Kids[I]->Pos);
  TPasOp Op = E.Callee.Kind == TPasCalleeKind::Script     ? TPasOp::Call
              : E.Callee.Kind == TPasCalleeKind::Standard ? TPasOp::CallStd
                                                          : TPasOp::CallNative;
  Emit(Op, Base, static_cast<uint16_t>(E.Callee.Index), 0, E.Pos);
  // Write-back runs in parameter order, so if the same variable is passed to two var parameters,
  // the later one decides its value.
  for (size_t I = 0; I < Sig.Params.size(); ++I)
    if (CopiedVar(I)) GenStore(VarArgs[I], static_cast<uint16_t>(Base + 1 + I), E.Kids[I]->Pos);
  if (Dst != kNoSlot) EmitMove(Sig.Result, Dst, Base, E.Pos);
  FreeTo(Mark);
}

// Emits code that jumps when E equals JumpIf and falls through otherwise, adding the open jumps to
// Jumps for the caller to patch. Boolean operators become control flow, without storing an
// intermediate value.
void TPasCodeGen::GenCondJump(const TPasExpr& E, bool JumpIf, std::vector<size_t>& Jumps) {
  // A constant condition costs one plain jump or nothing at all, so "while True" has no test.
  if (IsConst(E)) {
    if ((E.IntValue != 0) == JumpIf) Jumps.push_back(EmitJump(TPasOp::Jmp, 0, E.Pos));
    return;
  }
  bool And = IsBooleanOp(E, TPasToken::kwAnd), Or = IsBooleanOp(E, TPasToken::kwOr);
  if (And || Or) {
    // "and" jumps on False as soon as one operand is False; "or" on True likewise.
    bool ShortValue = Or;
    // For "A and B" jumping on False, either operand alone may take the jump. Jumping on True
    // needs both: a False A skips past the test of B, and only a True B jumps.
    if (JumpIf == ShortValue) {
      GenCondJump(*E.Kids[0], JumpIf, Jumps);
      GenCondJump(*E.Kids[1], JumpIf, Jumps);
    } else {
      std::vector<size_t> Skip;
      GenCondJump(*E.Kids[0], ShortValue, Skip);
      GenCondJump(*E.Kids[1], JumpIf, Jumps);
      PatchJumpsHere(Skip);
    }
    return;
  }
  // The Boolean unary operator is "not": testing its operand for the opposite value saves the
  // NotB.
  if (E.Kind == TPasExprKind::Unary && E.Type.Code == TPasTypeCode::Boolean) {
    GenCondJump(*E.Kids[0], !JumpIf, Jumps);
    return;
  }
  uint16_t Mark = Top;
  uint16_t C = GenExpr(E);
  Jumps.push_back(EmitJump(JumpIf ? TPasOp::JmpT : TPasOp::JmpF, C, E.Pos));
  FreeTo(Mark);
}

// ---- Variables ----------------------------------------------------------------------------

TPasCodeGen::TLValue TPasCodeGen::GenLValue(const TPasExpr& E) {
  TLValue L;
  L.Type = E.Type;
  if (E.Kind == TPasExprKind::Var) {
    L.Slot = E.Slot;
    return L;
  }
  // An array element; the index is evaluated once, into a temporary of its own.
  L.Element = true;
  // The array must be a plain variable, as its slot is used without generating code for it.
  L.Slot = E.Kids[0]->Slot;
  L.Index = AllocTemp();
  GenExprInto(*E.Kids[1], L.Index);
  return L;
}

void TPasCodeGen::GenLoad(const TLValue& L, uint16_t Dst, int Pos) {
  if (!L.Element) return EmitMove(L.Type, Dst, L.Slot, Pos);
  Emit(PasIsString(L.Type) ? TPasOp::GetElemS : TPasOp::GetElemI, Dst, L.Slot, L.Index, Pos);
}

void TPasCodeGen::GenStore(const TLValue& L, uint16_t Src, int Pos) {
  if (!L.Element) return EmitMove(L.Type, L.Slot, Src, Pos);
  Emit(PasIsString(L.Type) ? TPasOp::SetElemS : TPasOp::SetElemI, L.Slot, L.Index, Src, Pos);
}

// ---- Statements ---------------------------------------------------------------------------

void TPasCodeGen::GenStatement(const TPasStmt& S) {
  uint16_t Mark = Top;
  switch (S.Kind) {
    case TPasStmtKind::Empty: break;
    case TPasStmtKind::Assign: GenAssign(S); break;
    case TPasStmtKind::Call: GenCall(*S.Value, kNoSlot); break;
    case TPasStmtKind::Compound:
      for (const auto& B : S.Body) GenStatement(*B);
      break;
    case TPasStmtKind::If: GenIf(S); break;
    case TPasStmtKind::While: GenWhile(S); break;
    case TPasStmtKind::Repeat: GenRepeat(S); break;
    case TPasStmtKind::For: GenFor(S); break;
    case TPasStmtKind::Case: GenCase(S); break;
    case TPasStmtKind::Exit:
      // Slot 0 is the function result, so the value has to be there before the jump to Ret.
      if (S.Value) GenExprInto(*S.Value, 0);
      Exits.push_back(EmitJump(TPasOp::Jmp, 0, S.Pos));
      break;
    case TPasStmtKind::Break:
    case TPasStmtKind::Continue: GenBreakOrContinue(S); break;
    case TPasStmtKind::IncDec: GenIncDec(S); break;
  }
  FreeTo(Mark);
}

void TPasCodeGen::GenAssign(const TPasStmt& S) {
  const TPasExpr& Target = *S.Target;
  // The value is built directly in the variable. Code that needs the old contents after a partial
  // write, as in short-circuit and concatenation, handles that itself.
  if (Target.Kind == TPasExprKind::Var) return GenExprInto(*S.Value, Target.Slot);
  const TPasExpr& Base = *Target.Kids[0];
  uint16_t Index = GenExpr(*Target.Kids[1]);
  uint16_t Value = GenExpr(*S.Value);
  TPasOp Op = PasIsString(Base.Type)      ? TPasOp::SetChar
              : PasIsString(Target.Type)  ? TPasOp::SetElemS
                                          : TPasOp::SetElemI;
  Emit(Op, Base.Slot, Index, Value, Target.Pos);
}

void TPasCodeGen::GenIncDec(const TPasStmt& S) {
  const TPasExpr& Amount = *S.Value;
  TPasTypeCode T = S.Target->Type.Code;
  // A constant step on a Longint variable takes one AddIL; Dec(X, 3) adds -3. Narrower types are
  // excluded because AddIL wraps to 32 bits only.
  if (S.Target->Kind == TPasExprKind::Var && T == TPasTypeCode::Longint && IsConst(Amount)) {
    int64_t K = S.Down ? -Amount.IntValue : Amount.IntValue;
    if (FitsInt16(K)) {
      uint16_t V = S.Target->Slot;
      Emit(TPasOp::AddIL, V, V, static_cast<uint16_t>(static_cast<int16_t>(K)), S.Pos);
      return;
    }
  }
  TLValue L = GenLValue(*S.Target);
  // A variable is updated in its own slot; an element is loaded, changed in a temporary and stored
  // again through the same index.
  uint16_t V = L.Element ? AllocTemp() : L.Slot;
  if (L.Element) GenLoad(L, V, S.Pos);
  uint16_t A = GenExpr(Amount);
  bool Long = T == TPasTypeCode::Longint;
  TPasOp Op = S.Down ? (Long ? TPasOp::SubL : TPasOp::SubQ) : (Long ? TPasOp::AddL : TPasOp::AddQ);
  Emit(Op, V, V, A, S.Pos);
  // The 64-bit result is brought back into the target's range, so Inc on a Byte holding 255
  // computes 256 and stores 0. Longint is wrapped by its opcode and Int64 by the 64-bit one.
  if (!Long && T != TPasTypeCode::Int64)
    Emit(TPasOp::Norm, V, V, static_cast<uint16_t>(PasNormKindOf(S.Target->Type)), S.Pos);
  if (L.Element) GenStore(L, V, S.Pos);
}

void TPasCodeGen::GenIf(const TPasStmt& S) {
  std::vector<size_t> ToElse;
  GenCondJump(*S.Value, false, ToElse);
  GenStatement(*S.Body[0]);
  if (S.Body.size() < 2) return PatchJumpsHere(ToElse);
  // Needed only with an else part: it carries the end of the then branch over it.
  size_t ToEnd = EmitJump(TPasOp::Jmp, 0, S.Pos);
  PatchJumpsHere(ToElse);
  GenStatement(*S.Body[1]);
  PatchJumpHere(ToEnd);
}

void TPasCodeGen::GenWhile(const TPasStmt& S) {
  size_t Start = Chunk.Code.size();
  std::vector<size_t> ToEnd;
  GenCondJump(*S.Value, false, ToEnd);
  // Break and Continue add to the innermost entry. Loops.back() is looked up again after the body
  // instead of being held as a reference, since nested loops may reallocate the vector.
  Loops.emplace_back();
  GenStatement(*S.Body[0]);
  PatchJumpTo(EmitJump(TPasOp::Jmp, 0, S.Pos), Start);
  // Continue goes back to Start, so the condition is evaluated again before the next pass.
  for (size_t J : Loops.back().Continues) PatchJumpTo(J, Start);
  PatchJumpsHere(ToEnd);
  PatchJumpsHere(Loops.back().Breaks);
  Loops.pop_back();
}

void TPasCodeGen::GenRepeat(const TPasStmt& S) {
  size_t Start = Chunk.Code.size();
  Loops.emplace_back();
  for (const auto& B : S.Body) GenStatement(*B);
  // Continue lands on the "until" condition, not on the start of the body, so it can still end the
  // loop.
  PatchJumpsHere(Loops.back().Continues);
  std::vector<size_t> Again;
  // The loop repeats while the condition is False. "until True" emits no backward jump, and "until
  // False" an unconditional one.
  GenCondJump(*S.Value, false, Again);
  for (size_t J : Again) PatchJumpTo(J, Start);
  PatchJumpsHere(Loops.back().Breaks);
  Loops.pop_back();
}

// for V := First to Last: both bounds are evaluated once, before V is assigned.
void TPasCodeGen::GenFor(const TPasStmt& S) {
  uint16_t V = S.Target->Slot;
  uint16_t Limit = AllocTemp();
  // A constant start has no effects and reads nothing, so the limit can go first and still see the
  // old V. Otherwise the start waits in a temporary, which keeps source order and leaves V
  // untouched while the limit is evaluated.
  if (IsConst(*S.Value)) {
    GenExprInto(*S.Limit, Limit);
    GenExprInto(*S.Value, V);
  } else {
    uint16_t First = AllocTemp();
    GenExprInto(*S.Value, First);
    GenExprInto(*S.Limit, Limit);
    Emit(TPasOp::MoveI, V, First, 0, S.Pos);
  }
  // Skips the whole loop when the range is empty, as in 5 to 4. Its offset stays 0 until the end
  // of the loop is known.
  size_t Prep = Emit(S.Down ? TPasOp::ForPrepDown : TPasOp::ForPrep, V, Limit, 0, S.Pos);
  size_t BodyStart = Chunk.Code.size();
  Loops.emplace_back();
  GenStatement(*S.Body[0]);
  PatchJumpsHere(Loops.back().Continues);
  // The test precedes the step, so V stops at the limit and cannot overflow even when that is the
  // type's highest value. Continue lands here so that V still advances.
  size_t Loop = Emit(S.Down ? TPasOp::ForLoopDown : TPasOp::ForLoop, V, Limit, 0, S.Pos);
  Chunk.Code[Loop].C = static_cast<uint16_t>(ShortOffset(Loop, BodyStart, S.Pos));
  // Must follow the emission of ForLoop, so that an empty range resumes after it. With an empty
  // body the offsets are 1 here and -1 for ForLoop.
  Chunk.Code[Prep].C = static_cast<uint16_t>(ShortOffset(Prep, Chunk.Code.size(), S.Pos));
  PatchJumpsHere(Loops.back().Breaks);
  Loops.pop_back();
}

void TPasCodeGen::GenCaseLabelTest(const TPasCaseLabel& L, uint16_t Selector, bool Strings,
                                   std::vector<size_t>& Hits) {
  uint16_t Mark = Top;
  uint16_t Test = AllocTemp();
  uint16_t Low = GenExpr(*L.Low);
  if (!L.High) {
    Emit(Strings ? TPasOp::EqS : TPasOp::EqI, Test, Selector, Low, L.Low->Pos);
    Hits.push_back(EmitJump(TPasOp::JmpT, Test, L.Low->Pos));
  } else {
    // A range such as 3..7 needs two tests: below 3 skips the second, and only a selector up to 7
    // is a hit. Both compare ordinals, so string labels must be single values.
    Emit(TPasOp::LeI, Test, Low, Selector, L.Low->Pos);
    size_t Below = EmitJump(TPasOp::JmpF, Test, L.Low->Pos);
    uint16_t High = GenExpr(*L.High);
    Emit(TPasOp::LeI, Test, Selector, High, L.High->Pos);
    Hits.push_back(EmitJump(TPasOp::JmpT, Test, L.High->Pos));
    PatchJumpHere(Below);
  }
  FreeTo(Mark);
}

void TPasCodeGen::GenCase(const TPasStmt& S) {
  bool Strings = PasIsString(S.Value->Type);
  uint16_t Selector = AllocTemp();
  // The selector is copied, so it is evaluated once and every label tests the same value.
  GenExprInto(*S.Value, Selector);
  std::vector<std::vector<size_t>> Hits(S.Branches.size());
  for (size_t B = 0; B < S.Branches.size(); ++B)
    for (const auto& L : S.Branches[B].Labels) GenCaseLabelTest(L, Selector, Strings, Hits[B]);
  // All label tests come first, then the else statements, then the branches. A selector that
  // matches nothing simply falls through into the else part, and the jump after it keeps it out of
  // the first branch.
  for (const auto& Stmt : S.Body) GenStatement(*Stmt);
  std::vector<size_t> ToEnd{EmitJump(TPasOp::Jmp, 0, S.Pos)};
  for (size_t B = 0; B < S.Branches.size(); ++B) {
    PatchJumpsHere(Hits[B]);
    GenStatement(*S.Branches[B].Body);
    ToEnd.push_back(EmitJump(TPasOp::Jmp, 0, S.Pos));
  }
  PatchJumpsHere(ToEnd);
}

void TPasCodeGen::GenBreakOrContinue(const TPasStmt& S) {
  // The target is not known yet; the enclosing loop patches the jump. Loops must not be empty
  // here.
  size_t J = EmitJump(TPasOp::Jmp, 0, S.Pos);
  if (S.Kind == TPasStmtKind::Break)
    Loops.back().Breaks.push_back(J);
  else
    Loops.back().Continues.push_back(J);
}

}  // namespace cw
