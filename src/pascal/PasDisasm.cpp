#include "pascal/PasDisasm.h"

namespace cw {

namespace {

std::string SlotText(uint16_t Slot) {
  if (Slot & kPasGlobalFlag) return "g" + std::to_string(Slot & kPasMaxSlot);
  return "r" + std::to_string(Slot);
}

bool IsJumpBC(TPasOp Op) { return Op == TPasOp::Jmp || Op == TPasOp::JmpT || Op == TPasOp::JmpF; }

bool IsForOp(TPasOp Op) {
  return Op == TPasOp::ForPrep || Op == TPasOp::ForLoop || Op == TPasOp::ForPrepDown ||
         Op == TPasOp::ForLoopDown;
}

std::string Operands(const TPasProgram& Program, const TPasInstr& I, size_t At) {
  auto Target = [At](int32_t Offset) { return "-> " + std::to_string(int64_t(At) + 1 + Offset); };
  switch (I.Op) {
    case TPasOp::Jmp: return Target(I.BC());
    case TPasOp::LoadI: return SlotText(I.A) + " " + std::to_string(I.BC());
    case TPasOp::LoadK:
      return SlotText(I.A) + " " + std::to_string(Program.IntConsts[size_t(I.BC())]);
    case TPasOp::LoadS: return SlotText(I.A) + " '" + Program.StrConsts[size_t(I.BC())] + "'";
    case TPasOp::AddIL: return SlotText(I.A) + " " + SlotText(I.B) + " " + std::to_string(I.SC());
    case TPasOp::Norm: return SlotText(I.A) + " " + SlotText(I.B) + " kind " + std::to_string(I.C);
    case TPasOp::Call:
    case TPasOp::CallStd:
    case TPasOp::CallNative: return SlotText(I.A) + " #" + std::to_string(I.B);
    case TPasOp::Ret: return "";
    default: break;
  }
  if (IsJumpBC(I.Op)) return SlotText(I.A) + " " + Target(I.BC());
  if (IsForOp(I.Op)) return SlotText(I.A) + " " + SlotText(I.B) + " " + Target(I.SC());
  return SlotText(I.A) + " " + SlotText(I.B) + " " + SlotText(I.C);
}

}  // namespace

std::string PasDisassemble(const TPasProgram& Program, const TPasChunk& Chunk) {
  std::string Out = "slots " + std::to_string(Chunk.NumSlots) + "\n";
  for (size_t At = 0; At < Chunk.Code.size(); ++At) {
    const TPasInstr& I = Chunk.Code[At];
    Out += std::to_string(At) + " @" + std::to_string(Chunk.Positions[At]) + " " +
           PasOpName(I.Op) + " " + Operands(Program, I, At) + "\n";
  }
  return Out;
}

}  // namespace cw
