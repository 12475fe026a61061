#pragma once
// Helpers shared by the interpreter's tests: running a program with a WriteLn hook, reading the
// script files of scripts/ and their "// expect: " lines.
#include <filesystem>
#include <string>
#include <vector>

#include "pascal/PascalInterpreter.h"

namespace cw::pastest {

// Registers what every test program may use: the standard routines, TArrayOfString and
// "procedure WriteLn(const S: String)", which appends S and a line feed to Output.
void PrepareInterpreter(TPascalInterpreter& Script, std::string& Output);

struct TRunOutcome {
  bool Compiled = false;
  bool Ran = false;
  TPasError Error;
  std::string Output;
};

// Compiles Source and runs its main block when it has one.
TRunOutcome RunProgram(const std::string& Source);

std::filesystem::path ScriptDir();
std::vector<std::filesystem::path> ScriptFiles();
std::string ReadText(const std::filesystem::path& Path);
// The texts after "// expect: " in Source, one line each.
std::string ExpectedOutput(const std::string& Source);

}  // namespace cw::pastest
