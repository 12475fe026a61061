#pragma once
// The register machine that runs compiled routines (instruction format in PasChunk.h).
//
// Slots live in one fixed stack allocated up front, so the addresses of slots stay valid while a
// registered routine runs, even when it runs script code again (a nested Call on the same
// machine continues above the caller's frame). Calls do not recurse on the native stack; the
// depth of script calls is bounded, and exceeding it is the run-time error "Stack overflow".
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "pascal/PasChunk.h"
#include "pascal/PasNative.h"

namespace cw {

constexpr size_t kPasStackSlots = 65536;
constexpr size_t kPasMaxFrames = 4000;
// Runs started while another runs (from a registered routine or the tick) each use the native
// stack, so their nesting is bounded far below the frame limit.
constexpr int kPasMaxNestedRuns = 64;
constexpr uint32_t kPasDefaultLineInterval = 1024;

class TPasVM {
public:
  // Called every Interval backward jumps and calls; false stops the script.
  using TTick = std::function<bool()>;

  TPasVM(TPasProgram& Program, const std::vector<TPasNativeRoutine>& Natives,
         TPascalInterpreter& Owner);

  void SetTick(TTick Tick, uint32_t Interval);

  // Runs script routine Index with Args (one per parameter, in order), writing var parameters
  // back into Args and the function result into Result. Raises EPasError for a run-time error;
  // exceptions of registered routines and of the tick pass through unchanged.
  void Call(int Index, std::vector<TPasValue>& Args, TPasValue& Result);

  bool Running() const { return !Frames.empty(); }

private:
  struct TFrame {
    const TPasScriptRoutine* Routine;
    const TPasInstr* Pc;  // the caller's return point while a callee runs
    TPasValue* Base;
  };
  class TFrameGuard;

  void Execute(TPasValue* Base, const TPasScriptRoutine& Routine);
  void Loop(const TPasInstr* Pc, TPasValue* Base, size_t EntryDepth);
  void EnterFrame(const TPasScriptRoutine& Routine, TPasValue* Base);
  void CallNative(uint16_t Index, TPasValue* Frame);
  void OnTick();
  TPasValue* FreeStackStart() const;
  // Source position of the current frame's saved instruction.
  int CurrentPosition() const;

  TPasProgram& Program;
  const std::vector<TPasNativeRoutine>& Natives;
  TPascalInterpreter& Owner;
  std::unique_ptr<TPasValue[]> Stack;
  std::vector<TFrame> Frames;
  TTick Tick;
  uint32_t Interval = kPasDefaultLineInterval;
  uint32_t Budget = kPasDefaultLineInterval;
  bool InNative = false;  // an exception now comes from a registered routine
  int NestedRuns = 0;
  std::array<TPasValue*, kPasMaxNativeParams> NativeRefs{};  // set by RefArg
};

}  // namespace cw
