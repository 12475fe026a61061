#include "pascal/PasVM.h"

#include <new>
#include <stdexcept>

#include "base/Utf8Text.h"
#include "pascal/PasArith.h"
#include "pascal/PasErrors.h"
#include "pascal/PasStdLib.h"

namespace cw {

namespace {

using namespace PasArith;

[[noreturn]] void Fail(int Code) { throw EPasRunError{Code, {}}; }

int64_t CheckedDivisor(int64_t V) {
  if (V == 0) Fail(peDivisionByZero);
  return V;
}

// The byte offset of the character S[Index] (1-based, counted in characters).
size_t CheckedStringIndex(const std::string& S, int64_t Index) {
  if (Index < 1 || static_cast<uint64_t>(Index) > S.size()) Fail(peStringIndexOutOfRange);
  const size_t at = Utf8ByteOffset(S, static_cast<size_t>(Index - 1));
  if (at == S.size()) Fail(peStringIndexOutOfRange);
  return at;
}

TPasValue& CheckedElement(const TPasArrayRef& A, int64_t Index) {
  // A null reference is an array without elements, so any index into it fails.
  if (!A || Index < 0 || static_cast<uint64_t>(Index) >= A->Items.size())
    Fail(peArrayIndexOutOfRange);
  return A->Items[static_cast<size_t>(Index)];
}

void CheckedConcat(std::string& Dst, const std::string& L, const std::string& R) {
  if (L.size() + R.size() > kPasMaxStringLength) Fail(peOutOfMemory);
  // The sum is built in a temporary first, so Dst may be the same string as L or R.
  Dst = L + R;
}

void CheckedAppend(std::string& Dst, const std::string& Tail) {
  if (Dst.size() + Tail.size() > kPasMaxStringLength) Fail(peOutOfMemory);
  Dst += Tail;
}

// Clears the result and the locals of a new frame; the arguments are already in place.
void ClearFrame(TPasValue* Base, const TPasScriptRoutine& Routine) {
  Base[0].Clear();
  // Slots 1 to Params.size() hold the arguments: with two parameters, clearing resumes at slot 3.
  // The stack is reused, so uncleared locals would show values of earlier calls.
  size_t First = Routine.Signature.Params.size() + 1;
  for (size_t I = First; I < Routine.Chunk.NumSlots; ++I) Base[I].Clear();
}

}  // namespace

// Drops the frames a run pushed, however it ends.
class TPasVM::TFrameGuard {
public:
  explicit TFrameGuard(std::vector<TFrame>& F) : Frames(F), Depth(F.size()) {}
  ~TFrameGuard() { Frames.resize(Depth); }
  TFrameGuard(const TFrameGuard&) = delete;
  TFrameGuard& operator=(const TFrameGuard&) = delete;
  size_t EntryDepth() const { return Depth; }

private:
  std::vector<TFrame>& Frames;
  size_t Depth;
};

TPasVM::TPasVM(TPasProgram& Program, const std::vector<TPasNativeRoutine>& Natives,
               TPascalInterpreter& Owner)
    : Program(Program), Natives(Natives), Owner(Owner) {
  // EnterFrame refuses to go beyond this number, so pushing a frame never reallocates the list.
  Frames.reserve(kPasMaxFrames);
}

void TPasVM::SetTick(TTick T, uint32_t I) {
  Tick = std::move(T);
  // Budget is decremented before it is compared with 0, so starting it at 0 would step past the
  // test; an interval of 0 therefore becomes 1.
  Interval = I == 0 ? 1 : I;
  Budget = Interval;
}

// The first slot above the topmost frame, or the bottom of the stack when nothing runs.
TPasValue* TPasVM::FreeStackStart() const {
  if (Frames.empty()) return Stack.get();
  const TFrame& F = Frames.back();
  return F.Base + F.Routine->Chunk.NumSlots;
}

void TPasVM::Call(int Index, std::vector<TPasValue>& Args, TPasValue& Result) {
  // Allocated at the first call and never resized, because frames and NativeRefs keep raw pointers
  // into it.
  if (!Stack) Stack = std::make_unique<TPasValue[]>(kPasStackSlots);
  const TPasScriptRoutine& Routine = Program.Routines[Index];
  TPasValue* Base = FreeStackStart();
  // The limits are tested here as well as in EnterFrame: the arguments are written before that
  // runs, and Execute calls it outside its try block, where its error would get no position.
  if (Frames.size() >= kPasMaxFrames || NestedRuns >= kPasMaxNestedRuns ||
      Base + Routine.Chunk.NumSlots > Stack.get() + kPasStackSlots)
    throw EPasError(peStackOverflow, Routine.Pos);
  ++NestedRuns;
  // Lowers the count on every way out, including an exception.
  struct TRunCount {
    int& N;
    ~TRunCount() { --N; }
  } Count{NestedRuns};
  for (size_t I = 0; I < Args.size(); ++I) Base[I + 1] = Args[I];
  Execute(Base, Routine);
  // Hands the argument slots back, so that changes to var parameters reach the caller. When
  // Execute raises, Args and Result keep the values they had.
  for (size_t I = 0; I < Args.size(); ++I) Args[I] = std::move(Base[I + 1]);
  Result = std::move(Base[0]);
}

void TPasVM::Execute(TPasValue* Base, const TPasScriptRoutine& Routine) {
  TFrameGuard Guard(Frames);
  // A nested run starts outside any registered routine; the outer run's state comes back
  // however this one ends.
  struct TRestoreInNative {
    bool& Flag;
    bool Saved;
    ~TRestoreInNative() { Flag = Saved; }
  } Restore{InNative, InNative};
  InNative = false;
  EnterFrame(Routine, Base);
  try {
    Loop(Routine.Chunk.Code.data(), Base, Guard.EntryDepth());
  } catch (const EPasRunError& E) {
    throw EPasError(E.Code, CurrentPosition(), E.Detail);
  } catch (const std::bad_alloc&) {
    // Also from a registered routine: the script sees its own error, never a library text.
    throw EPasError(peOutOfMemory, CurrentPosition());
  } catch (const std::length_error&) {
    throw EPasError(peOutOfMemory, CurrentPosition());
  }
}

// Relies on Positions having an entry for each instruction in Code. Execute's handlers call it
// while its guard is still alive, so the topmost frame is still the one that failed.
int TPasVM::CurrentPosition() const {
  const TFrame& F = Frames.back();
  return F.Routine->Chunk.Positions[static_cast<size_t>(F.Pc - F.Routine->Chunk.Code.data())];
}

void TPasVM::EnterFrame(const TPasScriptRoutine& Routine, TPasValue* Base) {
  if (Frames.size() >= kPasMaxFrames ||
      Base + Routine.Chunk.NumSlots > Stack.get() + kPasStackSlots)
    Fail(peStackOverflow);
  ClearFrame(Base, Routine);
  Frames.push_back({&Routine, Routine.Chunk.Code.data(), Base});
}

void TPasVM::OnTick() {
  // Refilled before the callback runs, so that the count is not left at 0 if the callback raises.
  Budget = Interval;
  if (Tick && !Tick()) Fail(peScriptStopped);
}

// InNative stays set when the dispatcher raises, so that Execute passes its exception on.
void TPasVM::CallNative(uint16_t Index, TPasValue* Frame) {
  const TPasNativeRoutine& N = Natives[Index];
  Frame[0].Clear();
  std::array<TPasValue*, kPasMaxNativeParams> Params;
  for (size_t I = 0; I < N.Signature.Params.size(); ++I) {
    // A reference left by RefArg stands in for the argument's own slot, so the routine works on
    // the variable itself. It is cleared at once, before the dispatcher runs, so that it cannot
    // carry over into a later call.
    Params[I] = NativeRefs[I] ? NativeRefs[I] : &Frame[I + 1];
    NativeRefs[I] = nullptr;
  }
  TPasCallArgs Args(N.Signature, &Frame[0], Params.data());
  bool Outer = InNative;
  InNative = true;
  bool Ok = N.Dispatcher && N.Dispatcher(Owner, N.Signature.Name, Args);
  InNative = Outer;
  // An empty dispatcher and one that returns false end in the same error, with the routine's name
  // as detail.
  if (!Ok) throw EPasRunError{peNativeCallFailed, N.Signature.Name};
}

// The instruction loop, until the frame at EntryDepth returns. Every instruction that can fail
// first saves its address in Frames.back().Pc, from which an error takes its source position;
// while a callee runs, the caller's Pc is its return point.
void TPasVM::Loop(const TPasInstr* Pc, TPasValue* Base, size_t EntryDepth) {
  TPasValue* Bank[2] = {Base, Program.Globals.data()};
  auto R = [&Bank](uint16_t X) -> TPasValue& { return Bank[X >> 15][X & kPasMaxSlot]; };
  auto Jump = [&](int32_t Offset) {
    Pc += Offset;
    if (Offset < 0 && --Budget == 0) {
      Frames.back().Pc = Pc;
      OnTick();
    }
  };
  for (;;) {
    const TPasInstr I = *Pc++;
    switch (I.Op) {
      case TPasOp::MoveI: R(I.A).I = R(I.B).I; break;
      case TPasOp::MoveS: R(I.A).S = R(I.B).S; break;
      case TPasOp::MoveA: R(I.A).A = R(I.B).A; break;
      case TPasOp::LoadI: R(I.A).I = I.BC(); break;
      case TPasOp::LoadK: R(I.A).I = Program.IntConsts[static_cast<size_t>(I.BC())]; break;
      case TPasOp::LoadS: R(I.A).S = Program.StrConsts[static_cast<size_t>(I.BC())]; break;
      case TPasOp::Norm: R(I.A).I = Normalize(R(I.B).I, static_cast<TPasNormKind>(I.C)); break;
      case TPasOp::CharToStr: R(I.A).S = Utf8Of(static_cast<uint32_t>(R(I.B).I)); break;
      case TPasOp::AddL: R(I.A).I = Wrap32(R(I.B).I + R(I.C).I); break;
      case TPasOp::SubL: R(I.A).I = Wrap32(R(I.B).I - R(I.C).I); break;
      case TPasOp::MulL: R(I.A).I = Wrap32(Mul64(R(I.B).I, R(I.C).I)); break;
      case TPasOp::DivL:
      case TPasOp::ModL:
      case TPasOp::DivQ:
      case TPasOp::ModQ: {
        Frames.back().Pc = Pc - 1;
        int64_t D = CheckedDivisor(R(I.C).I);
        bool Div = I.Op == TPasOp::DivL || I.Op == TPasOp::DivQ;
        int64_t V = Div ? Div64(R(I.B).I, D) : Mod64(R(I.B).I, D);
        R(I.A).I = I.Op == TPasOp::DivL || I.Op == TPasOp::ModL ? Wrap32(V) : V;
        break;
      }
      case TPasOp::ShlL: R(I.A).I = Shl32(R(I.B).I, R(I.C).I); break;
      case TPasOp::ShrL: R(I.A).I = Shr32(R(I.B).I, R(I.C).I); break;
      case TPasOp::AddQ: R(I.A).I = Add64(R(I.B).I, R(I.C).I); break;
      case TPasOp::SubQ: R(I.A).I = Sub64(R(I.B).I, R(I.C).I); break;
      case TPasOp::MulQ: R(I.A).I = Mul64(R(I.B).I, R(I.C).I); break;
      case TPasOp::ShlQ: R(I.A).I = Shl64(R(I.B).I, R(I.C).I); break;
      case TPasOp::ShrQ: R(I.A).I = Shr64(R(I.B).I, R(I.C).I); break;
      case TPasOp::AddIL: R(I.A).I = Wrap32(R(I.B).I + I.SC()); break;
      case TPasOp::NegL: R(I.A).I = Wrap32(Neg64(R(I.B).I)); break;
      case TPasOp::NegQ: R(I.A).I = Neg64(R(I.B).I); break;
      case TPasOp::NotI: R(I.A).I = ~R(I.B).I; break;
      case TPasOp::And: R(I.A).I = R(I.B).I & R(I.C).I; break;
      case TPasOp::Or: R(I.A).I = R(I.B).I | R(I.C).I; break;
      case TPasOp::Xor: R(I.A).I = R(I.B).I ^ R(I.C).I; break;
      case TPasOp::NotB: R(I.A).I = 1 - R(I.B).I; break;
      case TPasOp::EqI: R(I.A).I = R(I.B).I == R(I.C).I; break;
      case TPasOp::NeI: R(I.A).I = R(I.B).I != R(I.C).I; break;
      case TPasOp::LtI: R(I.A).I = R(I.B).I < R(I.C).I; break;
      case TPasOp::LeI: R(I.A).I = R(I.B).I <= R(I.C).I; break;
      case TPasOp::EqS: R(I.A).I = R(I.B).S == R(I.C).S; break;
      case TPasOp::NeS: R(I.A).I = R(I.B).S != R(I.C).S; break;
      case TPasOp::LtS: R(I.A).I = R(I.B).S < R(I.C).S; break;
      case TPasOp::LeS: R(I.A).I = R(I.B).S <= R(I.C).S; break;
      case TPasOp::Concat:
        Frames.back().Pc = Pc - 1;
        CheckedConcat(R(I.A).S, R(I.B).S, R(I.C).S);
        break;
      case TPasOp::Append:
        Frames.back().Pc = Pc - 1;
        CheckedAppend(R(I.A).S, R(I.B).S);
        break;
      case TPasOp::GetChar: {
        Frames.back().Pc = Pc - 1;
        const std::string& S = R(I.B).S;
        R(I.A).I = Utf8CharAt(S, CheckedStringIndex(S, R(I.C).I));
        break;
      }
      case TPasOp::SetChar: {
        Frames.back().Pc = Pc - 1;
        std::string& S = R(I.A).S;
        const size_t at = CheckedStringIndex(S, R(I.B).I);
        S.replace(at, Utf8CharLength(S, at), Utf8Of(static_cast<uint32_t>(R(I.C).I)));
        break;
      }
      case TPasOp::GetElemI:
        Frames.back().Pc = Pc - 1;
        R(I.A).I = CheckedElement(R(I.B).A, R(I.C).I).I;
        break;
      case TPasOp::GetElemS:
        Frames.back().Pc = Pc - 1;
        R(I.A).S = CheckedElement(R(I.B).A, R(I.C).I).S;
        break;
      case TPasOp::SetElemI:
        Frames.back().Pc = Pc - 1;
        CheckedElement(R(I.A).A, R(I.B).I).I = R(I.C).I;
        break;
      case TPasOp::SetElemS:
        Frames.back().Pc = Pc - 1;
        CheckedElement(R(I.A).A, R(I.B).I).S = R(I.C).S;
        break;
      case TPasOp::Jmp: Jump(I.BC()); break;
      case TPasOp::JmpT:
        if (R(I.A).I != 0) Jump(I.BC());
        break;
      case TPasOp::JmpF:
        if (R(I.A).I == 0) Jump(I.BC());
        break;
      case TPasOp::ForPrep:
        if (R(I.A).I > R(I.B).I) Pc += I.SC();
        break;
      case TPasOp::ForPrepDown:
        if (R(I.A).I < R(I.B).I) Pc += I.SC();
        break;
      case TPasOp::ForLoop:
        if (R(I.A).I < R(I.B).I) {
          ++R(I.A).I;
          Jump(I.SC());
        }
        break;
      case TPasOp::ForLoopDown:
        if (R(I.A).I > R(I.B).I) {
          --R(I.A).I;
          Jump(I.SC());
        }
        break;
      case TPasOp::Call: {
        Frames.back().Pc = Pc - 1;
        TPasValue* NewBase = Bank[0] + I.A;
        EnterFrame(Program.Routines[I.B], NewBase);
        Frames[Frames.size() - 2].Pc = Pc;  // the return point
        Bank[0] = NewBase;
        Pc = Frames.back().Pc;
        if (--Budget == 0) OnTick();
        break;
      }
      case TPasOp::CallStd:
        Frames.back().Pc = Pc - 1;
        PasRunStd(static_cast<TPasStdFn>(I.B), Bank[0] + I.A);
        break;
      case TPasOp::RefArg: NativeRefs[I.A] = &R(I.B); break;
      case TPasOp::CallNative:
        Frames.back().Pc = Pc - 1;
        CallNative(I.B, Bank[0] + I.A);
        break;
      case TPasOp::Ret:
        Frames.pop_back();
        if (Frames.size() == EntryDepth) return;
        Bank[0] = Frames.back().Base;
        Pc = Frames.back().Pc;
        break;
      default:
        Fail(peInternalError);
    }
  }
}

}  // namespace cw
