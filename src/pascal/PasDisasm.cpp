/*
 * Renders a chunk as readable text: a line with its slot count, then one line per instruction with
 * index, source position, operation and operands. Operands chooses the layout by operation and
 * reads constants from the program, so the chunk must belong to the program passed with it.
 */
#include "pascal/PasDisasm.h"

#include <initializer_list>

namespace cw {

namespace {

// The flag bit becomes the letter and is masked out of the number: kPasGlobalFlag | 3 gives "g3",
// plain 3 gives "r3".
std::string SlotText(uint16_t Slot) {
  std::string Text(1, (Slot & kPasGlobalFlag) ? 'g' : 'r');
  return Text.append(std::to_string(Slot & kPasMaxSlot));
}

std::string Words(std::initializer_list<std::string> Parts) {
  std::string Text;
  for (const std::string& P : Parts) {
    if (!Text.empty()) Text += ' ';
    Text += P;
  }
  return Text;
}

bool IsForOp(TPasOp Op) {
  return Op == TPasOp::ForPrep || Op == TPasOp::ForLoop || Op == TPasOp::ForPrepDown ||
         Op == TPasOp::ForLoopDown;
}

std::string Operands(const TPasProgram& Program, const TPasInstr& I, size_t At) {
  // Offsets count from the following instruction: -3 in the instruction at index 4 leads to 4 + 1
  // - 3 = 2.
  auto Target = [At](int32_t Offset) {
    return std::string("-> ").append(std::to_string(int64_t(At) + 1 + Offset));
  };
  auto Number = [](int64_t V) { return std::to_string(V); };
  switch (I.Op) {
    case TPasOp::Jmp: return Target(I.BC());
    case TPasOp::JmpT:
    case TPasOp::JmpF: return Words({SlotText(I.A), Target(I.BC())});
    case TPasOp::LoadI: return Words({SlotText(I.A), Number(I.BC())});
    case TPasOp::LoadK: return Words({SlotText(I.A), Number(Program.IntConsts[size_t(I.BC())])});
    case TPasOp::LoadS:
      return Words(
          {SlotText(I.A), std::string(1, '\'').append(Program.StrConsts[size_t(I.BC())]) + '\''});
    case TPasOp::AddIL: return Words({SlotText(I.A), SlotText(I.B), Number(I.SC())});
    case TPasOp::Norm: return Words({SlotText(I.A), SlotText(I.B), "kind", Number(I.C)});
    case TPasOp::RefArg: return Words({Number(I.A), SlotText(I.B)});
    case TPasOp::Call:
    case TPasOp::CallStd:
    case TPasOp::CallNative: return Words({SlotText(I.A), Number(I.B)});
    case TPasOp::Ret: return {};
    default: break;
  }
  // Loop operations need two slots, so their offset sits in the narrower C field instead of BC.
  if (IsForOp(I.Op)) return Words({SlotText(I.A), SlotText(I.B), Target(I.SC())});
  return Words({SlotText(I.A), SlotText(I.B), SlotText(I.C)});
}

}  // namespace

std::string PasDisassemble(const TPasProgram& Program, const TPasChunk& Chunk) {
  std::string Out = Words({"slots", std::to_string(Chunk.NumSlots)});
  Out += '\n';
  // Positions runs parallel to Code, one entry per instruction.
  for (size_t At = 0; At < Chunk.Code.size(); ++At) {
    const TPasInstr& I = Chunk.Code[At];
    Out +=
        Words({std::to_string(At), std::string(1, '@').append(std::to_string(Chunk.Positions[At])),
               PasOpName(I.Op), Operands(Program, I, At)});
    Out += '\n';
  }
  return Out;
}

}  // namespace cw
