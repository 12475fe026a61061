#pragma once
// Turns a checked routine body into bytecode (see PasChunk.h). Expressions are evaluated into
// slots: a variable is read in place, everything else goes into temporaries allocated like a
// stack above the routine's locals. A call places its frame at the top of the temporaries:
// result slot, then one slot per argument. Var arguments are copied in before the call and
// copied back after it, so a script routine only ever sees slots of its own frame; a registered
// routine gets a variable argument by reference (RefArg), so that it can hand out the address
// of the variable's characters.
#include <cstdint>
#include <vector>

#include "pascal/PasAst.h"
#include "pascal/PasChunk.h"

namespace cw {

class TPasCodeGen {
public:
  // FirstTemp is the first slot after the result, the parameters and the locals.
  TPasCodeGen(TPasProgram& Program, TPasChunk& Chunk, uint16_t FirstTemp);

  // Generates Body followed by the return; sets the chunk's slot count.
  void GenerateBody(const TPasStmt& Body);

private:
  // A variable the code writes back to: a slot, or an element of an array in a slot.
  struct TLValue {
    bool Element = false;
    uint16_t Slot = 0;   // the variable, or the array's variable
    uint16_t Index = 0;  // Element: the temporary holding the index
    TPasType Type;
  };
  struct TLoop {
    std::vector<size_t> Breaks;
    std::vector<size_t> Continues;
  };

  // Slots and emission.
  uint16_t AllocTemp();
  void FreeTo(uint16_t Mark) { Top = Mark; }
  bool IsTemp(uint16_t Slot) const { return Slot < kPasGlobalFlag && Slot >= FirstTemp; }
  size_t Emit(TPasOp Op, uint16_t A, uint16_t B, uint16_t C, int Pos);
  size_t EmitBC(TPasOp Op, uint16_t A, int32_t BC, int Pos);
  size_t EmitJump(TPasOp Op, uint16_t A, int Pos) { return EmitBC(Op, A, 0, Pos); }
  void PatchJumpHere(size_t At);
  void PatchJumpsHere(const std::vector<size_t>& Jumps);
  void PatchJumpTo(size_t At, size_t Target);
  int16_t ShortOffset(size_t From, size_t Target, int Pos) const;
  void EmitMove(TPasType T, uint16_t Dst, uint16_t Src, int Pos);

  // Expressions.
  uint16_t GenExpr(const TPasExpr& E);
  void GenExprInto(const TPasExpr& E, uint16_t Dst);
  void GenConstInto(const TPasExpr& E, uint16_t Dst);
  void GenConvertInto(const TPasExpr& E, uint16_t Dst);
  void GenIndexInto(const TPasExpr& E, uint16_t Dst);
  void GenUnaryInto(const TPasExpr& E, uint16_t Dst);
  void GenBinaryInto(const TPasExpr& E, uint16_t Dst);
  void GenIntegerBinaryInto(const TPasExpr& E, uint16_t Dst);
  void GenComparisonInto(const TPasExpr& E, uint16_t Dst);
  void GenShortCircuitInto(const TPasExpr& E, uint16_t Dst);
  void GenConcatInto(const TPasExpr& E, uint16_t Dst);
  // A call; Dst receives the result unless it is kNoSlot.
  void GenCall(const TPasExpr& E, uint16_t Dst);
  void GenCondJump(const TPasExpr& E, bool JumpIf, std::vector<size_t>& Jumps);

  // Variables.
  TLValue GenLValue(const TPasExpr& E);
  void GenLoad(const TLValue& L, uint16_t Dst, int Pos);
  void GenStore(const TLValue& L, uint16_t Src, int Pos);

  // Statements.
  void GenStatement(const TPasStmt& S);
  void GenAssign(const TPasStmt& S);
  void GenIncDec(const TPasStmt& S);
  void GenIf(const TPasStmt& S);
  void GenWhile(const TPasStmt& S);
  void GenRepeat(const TPasStmt& S);
  void GenFor(const TPasStmt& S);
  void GenCase(const TPasStmt& S);
  void GenCaseLabelTest(const TPasCaseLabel& L, uint16_t Selector, bool Strings,
                        std::vector<size_t>& Hits);
  void GenBreakOrContinue(const TPasStmt& S);

  static constexpr uint16_t kNoSlot = 0xFFFF;

  TPasProgram& Program;
  TPasChunk& Chunk;
  uint16_t FirstTemp;
  uint16_t Top;
  std::vector<TLoop> Loops;
  std::vector<size_t> Exits;
};

}  // namespace cw
