/*
 * Gives opcodes printable names and pools the constants of a program so that equal values share
 * one index.
 */
#include "pascal/PasChunk.h"

namespace cw {

namespace {

// Indexed by the numeric value of TPasOp, so the order must match the enum; the assertion below
// compares only the number of entries.
constexpr const char* kOpNames[] = {
    "MoveI",  "MoveS",   "MoveA",   "LoadI",   "LoadK",   "LoadS",    "Norm",     "CharToStr",
    "AddL",   "SubL",    "MulL",    "DivL",    "ModL",    "ShlL",     "ShrL",
    "AddQ",   "SubQ",    "MulQ",    "DivQ",    "ModQ",    "ShlQ",     "ShrQ",
    "AddIL",  "NegL",    "NegQ",    "NotI",    "And",     "Or",       "Xor",      "NotB",
    "EqI",    "NeI",     "LtI",     "LeI",     "EqS",     "NeS",      "LtS",      "LeS",
    "Concat", "Append",  "GetChar", "SetChar", "GetElemI", "GetElemS", "SetElemI", "SetElemS",
    "Jmp",    "JmpT",    "JmpF",    "ForPrep", "ForLoop", "ForPrepDown", "ForLoopDown",
    "Call",   "CallStd", "RefArg",  "CallNative", "Ret",
};
static_assert(std::size(kOpNames) == static_cast<size_t>(TPasOp::Count_));

}  // namespace

const char* PasOpName(TPasOp Op) {
  auto Index = static_cast<size_t>(Op);
  return Index < std::size(kOpNames) ? kOpNames[Index] : "?";
}

int TPasProgram::AddIntConst(int64_t V) {
  // The size is read before the push, so a new value gets the position it is about to occupy.
  // Adding 7, 9, 7 to an empty pool returns 0, 1, 0.
  auto [It, Added] = IntConstIndex.emplace(V, static_cast<int>(IntConsts.size()));
  if (Added) IntConsts.push_back(V);
  return It->second;
}

int TPasProgram::AddStrConst(const std::string& S) {
  auto [It, Added] = StrConstIndex.emplace(S, static_cast<int>(StrConsts.size()));
  if (Added) StrConsts.push_back(S);
  return It->second;
}

}  // namespace cw
