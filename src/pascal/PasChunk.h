#pragma once
// Bytecode of the script language's register machine.
//
// Instruction format: every instruction is 8 bytes, an opcode and three 16-bit operands A, B, C.
//   - A slot operand below 0x8000 names a slot of the current frame; 0x8000 | n names global n.
//     A frame holds: slot 0 the result (functions), slots 1..P the parameters, then the locals,
//     then the temporaries of expressions.
//   - BC is B | C << 16 read as a signed 32-bit value: a jump offset (relative to the next
//     instruction), an immediate or a constant-pool index. sC is C read as a signed 16-bit value.
//   - X.I, X.S, X.A are the ordinal, string and array member of slot X (see PasValue.h).
//
//   MoveI A B        A.I := B.I                MoveS A B      A.S := B.S
//   MoveA A B        A.A := B.A                LoadI A BC     A.I := BC
//   LoadK A BC       A.I := IntConsts[BC]      LoadS A BC     A.S := StrConsts[BC]
//   Norm A B C       A.I := B.I wrapped into the range of TPasNormKind C
//   CharToStr A B    A.S := the character B.I
//   AddL SubL MulL DivL ModL ShlL ShrL A B C   A.I := B.I op C.I, wrapped to 32 bits
//   AddQ SubQ MulQ DivQ ModQ ShlQ ShrQ A B C   the same in 64 bits
//   AddIL A B sC     A.I := B.I + sC, wrapped to 32 bits
//   NegL NegQ A B    A.I := -B.I               NotI A B       A.I := not B.I (bitwise)
//   And Or Xor A B C A.I := B.I op C.I         NotB A B       A.I := 1 - B.I
//   EqI NeI LtI LeI A B C   A.I := B.I op C.I (Boolean)
//   EqS NeS LtS LeS A B C   A.I := B.S op C.S (Boolean, byte-wise order)
//   Concat A B C     A.S := B.S + C.S          Append A B     A.S := A.S + B.S
//   GetChar A B C    A.I := B.S[C.I]           SetChar A B C  A.S[B.I] := C.I   (1-based)
//   GetElemI/S A B C A.I/S := B.A[C.I]         SetElemI/S A B C  A.A[B.I] := C.I/S (0-based)
//   Jmp BC           pc += BC
//   JmpT A BC        if A.I <> 0 then pc += BC JmpF A BC      if A.I = 0 then pc += BC
//   ForPrep A B sC   if A.I > B.I then pc += sC            (for A := ... to B)
//   ForLoop A B sC   if A.I < B.I then begin A.I := A.I + 1; pc += sC end
//   ForPrepDown, ForLoopDown: the same for downto
//   Call A B         run script routine B in a new frame starting at slot A
//   CallStd A B      run standard routine B on the slots A (result), A+1.. (arguments)
//   RefArg A B       parameter A (0-based) of the next CallNative is variable B itself
//   CallNative A B   run registered routine B the same way; a var parameter named by RefArg
//                    is passed by reference, any other in its slot
//   Ret              return from the current routine
//
// Backward jumps and calls count towards the line callback's interval.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "pascal/PasSymbols.h"
#include "pascal/PasValue.h"

namespace cw {

enum class TPasOp : uint8_t {
  MoveI, MoveS, MoveA, LoadI, LoadK, LoadS, Norm, CharToStr,
  AddL, SubL, MulL, DivL, ModL, ShlL, ShrL,
  AddQ, SubQ, MulQ, DivQ, ModQ, ShlQ, ShrQ,
  AddIL, NegL, NegQ, NotI, And, Or, Xor, NotB,
  EqI, NeI, LtI, LeI, EqS, NeS, LtS, LeS,
  Concat, Append, GetChar, SetChar, GetElemI, GetElemS, SetElemI, SetElemS,
  Jmp, JmpT, JmpF, ForPrep, ForLoop, ForPrepDown, ForLoopDown,
  Call, CallStd, RefArg, CallNative, Ret,
  Count_
};

const char* PasOpName(TPasOp Op);

constexpr uint16_t kPasGlobalFlag = 0x8000;
constexpr uint16_t kPasMaxSlot = 0x7FFF;

struct TPasInstr {
  TPasOp Op;
  uint16_t A = 0;
  uint16_t B = 0;
  uint16_t C = 0;

  int32_t BC() const { return static_cast<int32_t>(uint32_t(B) | uint32_t(C) << 16); }
  int16_t SC() const { return static_cast<int16_t>(C); }
};

// The code of one routine, with the source position of each instruction for run-time errors.
struct TPasChunk {
  std::vector<TPasInstr> Code;
  std::vector<int32_t> Positions;
  uint16_t NumSlots = 1;
};

struct TPasScriptRoutine {
  TPasSignature Signature;
  std::string DeclaredName;  // as written in the script
  int Pos = 0;
  bool Defined = false;  // has a body (false while only forward-declared)
  TPasChunk Chunk;
};

// A compiled script: its routines, constants and global variables.
struct TPasProgram {
  std::vector<TPasScriptRoutine> Routines;
  int MainRoutine = -1;  // the main block "begin ... end." when the script has one
  std::vector<int64_t> IntConsts;
  std::vector<std::string> StrConsts;
  std::vector<TPasType> GlobalTypes;
  std::vector<TPasValue> Globals;
  std::unordered_map<std::string, int> RoutineByName;  // upper-case name -> index

  // Index of a constant in its pool, adding it when new.
  int AddIntConst(int64_t V);
  int AddStrConst(const std::string& S);

private:
  std::unordered_map<int64_t, int> IntConstIndex;
  std::unordered_map<std::string, int> StrConstIndex;
};

}  // namespace cw
