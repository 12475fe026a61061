#pragma once
// A readable listing of bytecode, for debugging the compiler and for tests.
#include <string>

#include "pascal/PasChunk.h"

namespace cw {

// One line per instruction: index, source position, opcode and operands ("g3" for global 3).
std::string PasDisassemble(const TPasProgram& Program, const TPasChunk& Chunk);

}  // namespace cw
