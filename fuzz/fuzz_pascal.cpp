// The Pascal front end and machine on script texts, with the whole support library declared as
// the script host declares it. Compile errors are expected; a compiled script's main block and
// InitializeSetup run with the line callback ending them after a fixed budget. Any crash,
// sanitizer report or exception other than the runtime's own is a finding.
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "base/Exceptions.h"
#include "pascal/PascalInterpreter.h"
#include "script/ScriptConstants.h"
#include "script/ScriptDeclarations.h"
#include "script/ScriptFuncPortable.h"
#include "script/ScriptFunctions.h"

namespace {

using cw::fuzz::TBytes;

constexpr int TickBudget = 64;

int RegisterSystemUnit(cw::TPascalInterpreter& Script) {
  if (!Script.RegisterType("TArrayOfString", "array of string")) return Script.LastErrorCode();
  if (!Script.EnableStandardRoutines()) return Script.LastErrorCode();
  for (const auto& Family : cw::ScriptFamilyDeclarations()) {
    const cw::TPasDispatcher Dispatcher = cw::ScriptFamilyDispatcher(Family.Family);
    for (const char* Declaration : Family.Declarations)
      if (!Script.RegisterRoutine(cw::ScriptRegistrationText(Declaration), Dispatcher)) return Script.LastErrorCode();
  }
  for (const cw::TScriptConstant& C : cw::ScriptConstants())
    if (!Script.RegisterConstant(C.Name, C.Value)) return Script.LastErrorCode();
  return cw::peNone;
}

TBytes Text(const std::string& S) { return TBytes(S.begin(), S.end()); }

const std::vector<TBytes>& Seeds() {
  static const std::vector<TBytes> seeds = {
      Text("function InitializeSetup: Boolean;\nbegin\n  Result := MsgBox('Go?', mbConfirmation, MB_YESNO) = IDYES;\nend;\n"),
      Text("var S: String; I: Integer;\nbegin\n  for I := 1 to 10 do S := S + IntToStr(I) + ',';\n"
           "  S := Copy(S, 2, Length(S)); if Pos('5', S) > 0 then S := Format2('%s-%s', S, Uppercase(S));\nend.\n"),
      Text("type TRec = record A: Integer; B: String; end;\nvar R: TRec; L: TArrayOfString;\n"
           "procedure P(var X: Integer); begin X := X * 2 div 3 mod 7 end;\n"
           "begin SetArrayLength(L, 3); L[0] := 'a'; R.A := GetArrayLength(L); P(R.A);\n"
           "  case R.A of 0: R.B := 'z'; 1..5: R.B := #65; else R.B := '' end;\n"
           "  repeat R.A := R.A - 1 until R.A < 0; while True do ; end.\n"),
      Text("function F(N: Integer): Integer; begin if N < 2 then Result := N else Result := F(N - 1) + F(N - 2) end;\n"
           "begin F(25); ExpandConstant('{app}\\x'); WizardDirValue; end.\n"),
  };
  return seeds;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static const cw::TRunFacts Facts;  // the script functions read the run's facts for as long as they run
  cw::InstallPortableScriptFunctions(Facts);
  cw::fuzz::SeedEmptyCorpus(argc, argv, Seeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string Source(reinterpret_cast<const char*>(Data), Size);
  int Ticks = 0;
  cw::TPascalInterpreter Script(
      [](cw::TPascalInterpreter& S, const std::string& Unit) {
        return Unit == "SYSTEM" ? RegisterSystemUnit(S) : cw::peUnknownIdentifier;
      },
      [&Ticks](cw::TPascalInterpreter&) { return ++Ticks < TickBudget; }, 256);
  try {
    if (!Script.Compile(Source)) return 0;
    if (Script.HasMainBlock()) Script.RunMainBlock();
    Ticks = 0;
    std::vector<cw::TPasVariable> Params;
    std::optional<cw::TPasVariable> Result;
    Script.RunRoutine("InitializeSetup", Params, &Result);
  } catch (const cw::Exception&) {
    // A support function's own error (for example an internal error of constant expansion).
  }
  return 0;
}
