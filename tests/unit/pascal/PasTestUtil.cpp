/*
 * Runs a Pascal source in a fresh interpreter and supplies the script files and expected texts to
 * compare with. PrepareInterpreter must come before Compile, since programs use the names it
 * registers. WriteLn then appends to the caller's string, which has to outlive the interpreter's
 * runs.
 */
#include "PasTestUtil.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace cw::pastest {

void PrepareInterpreter(TPascalInterpreter& Script, std::string& Output) {
  Script.RegisterType("TArrayOfString", "array of string");
  Script.EnableStandardRoutines();
  Script.RegisterRoutine("procedure WriteLn(const S: String);",
                         [&Output](TPascalInterpreter&, const std::string&, TPasCallArgs& Args) {
                           Output += Args[0].GetString() + "\n";
                           return true;
                         });
}

TRunOutcome RunProgram(const std::string& Source) {
  TRunOutcome Outcome;
  TPascalInterpreter Script;
  PrepareInterpreter(Script, Outcome.Output);
  Outcome.Compiled = Script.Compile(Source);
  // Without a main block a compiled program counts as run; after a failed compile Ran is not
  // assigned.
  if (Outcome.Compiled) Outcome.Ran = !Script.HasMainBlock() || Script.RunMainBlock();
  Outcome.Error = Script.LastError();
  return Outcome;
}

std::filesystem::path ScriptDir() {
  return std::filesystem::path(__FILE__).parent_path() / "scripts";
}

std::vector<std::filesystem::path> ScriptFiles() {
  std::vector<std::filesystem::path> Files;
  for (const auto& Entry : std::filesystem::directory_iterator(ScriptDir()))
    if (Entry.path().extension() == ".pas") Files.push_back(Entry.path());
  // Directory iteration has no fixed order; sorting makes test runs repeatable.
  std::sort(Files.begin(), Files.end());
  return Files;
}

std::string ReadText(const std::filesystem::path& Path) {
  // Binary mode keeps line ends unchanged for exact comparison.
  std::ifstream In(Path, std::ios::binary);
  std::stringstream S;
  S << In.rdbuf();
  return S.str();
}

std::string ExpectedOutput(const std::string& Source) {
  static const std::string Marker = "// expect: ";
  std::string Expected;
  std::istringstream Lines(Source);
  for (std::string Line; std::getline(Lines, Line);) {
    size_t At = Line.find(Marker);
    // Takes the rest of the line, so trailing blanks count.
    if (At != std::string::npos) Expected += Line.substr(At + Marker.size()) + "\n";
  }
  return Expected;
}

}  // namespace cw::pastest
