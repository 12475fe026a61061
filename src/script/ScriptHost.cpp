#include "script/ScriptHost.h"

#include <chrono>
#include <memory>
#include <optional>

#include "base/Exceptions.h"
#include "pascal/PascalInterpreter.h"
#include "script/ScriptConstants.h"
#include "script/ScriptDeclarations.h"
#include "script/ScriptErrors.h"
#include "script/ScriptFunctions.h"

namespace cw {

namespace {

using TClock = std::chrono::steady_clock;

struct TScriptHostState {
  std::unique_ptr<TPascalInterpreter> Interpreter;
  std::string Text;  // the compiled text, for the line and column of errors
  bool Ready = false;
  TClock::time_point LastMessages;
  int CallDepth = 0;
  bool EndRequestedBefore = false;  // at the start of the outermost running call
};

TScriptHostState Host;
TScriptHostServices Services;

int OnUnit(TPascalInterpreter& Script, const std::string& Unit) {
  return Unit == "SYSTEM" ? RegisterScriptSystemUnit(Script, ScriptFamilyDispatcher) : peUnknownIdentifier;
}

// Keeps the program responsive during long scripts without paying for a message check on every
// line: messages go through once the time budget since the last time has passed.
bool EndRequested() { return Services.EndRequested && Services.EndRequested(); }

bool OnLine(TPascalInterpreter&) {
  TClock::time_point Now = TClock::now();
  if (Now - Host.LastMessages >= std::chrono::milliseconds(ScriptMessageIntervalMs)) {
    Host.LastMessages = Now;
    if (Services.ProcessMessages) Services.ProcessMessages();
  }
  if (!Host.EndRequestedBefore && EndRequested()) throw EAbort();
  return true;
}

void ShowMessage(const std::string& Text) {
  if (Services.ShowError) Services.ShowError(Text);
}

void ReportScriptError(int Code, int Position) {
  ShowMessage(ScriptErrorMessage(Host.Text, Code, Position));
  if (Services.CloseDialogPage) Services.CloseDialogPage();
}

std::vector<TPasVariable> MakeParameters(const TScriptParams& Params) {
  std::vector<TPasVariable> Vars;
  Vars.reserve(Params.size());
  for (const TScriptParam& P : Params) {
    if (const int32_t* I = std::get_if<int32_t>(&P.Value))
      Vars.push_back(TPasVariable::MakeLongint(P.Name, *I));
    else
      Vars.push_back(TPasVariable::MakeString(P.Name, std::get<std::string>(P.Value)));
  }
  return Vars;
}

// Runs Name; false (after showing the error unless it is an optional routine that does not
// exist) when it could not run to its end. Result is empty after a procedure.
bool RunScriptRoutine(const std::string& Name, const TScriptParams& Params, bool MustExist,
                      std::optional<TPasVariable>& Result) {
  if (!ScriptReady()) return false;
  std::vector<TPasVariable> Vars = MakeParameters(Params);
  Host.LastMessages = TClock::now();
  struct TCallDepth {
    TCallDepth() {
      if (Host.CallDepth++ == 0) Host.EndRequestedBefore = EndRequested();
    }
    ~TCallDepth() { --Host.CallDepth; }
  } Depth;
  TPascalInterpreter& Script = *Host.Interpreter;
  if (Script.RunRoutine(Name, Vars, &Result)) return true;
  const int Code = Script.LastErrorCode(), Position = Script.LastErrorPosition();
  if (Code == peUnknownIdentifier && Position == -1 && !MustExist) return false;
  ReportScriptError(Code, Position);
  return false;
}

// The function's result when it has the expected type; otherwise the message and nothing.
std::optional<TPasVariable> RunScriptFunction(const std::string& Name, const TScriptParams& Params,
                                              bool MustExist, TPasTypeCode Expected) {
  std::optional<TPasVariable> Result;
  if (!RunScriptRoutine(Name, Params, MustExist, Result)) return std::nullopt;
  const int ExpectedCode = static_cast<int>(Expected);
  const int Actual = Result ? Result->TypeCode() : static_cast<int>(TPasTypeCode::None);
  if (Actual != ExpectedCode) {
    ShowMessage(ScriptWrongResultTypeMessage(Name, ExpectedCode));
    return std::nullopt;
  }
  return Result;
}

}  // namespace

void SetScriptHostServices(TScriptHostServices NewServices) {
  // The page closer is installed apart and survives a renewal of the other services.
  if (!NewServices.CloseDialogPage) NewServices.CloseDialogPage = std::move(Services.CloseDialogPage);
  Services = std::move(NewServices);
}

void SetScriptDialogPageCloser(std::function<void()> Close) { Services.CloseDialogPage = std::move(Close); }

void StartScript(const std::string& Text) {
  StopScript();
  Host.Interpreter = std::make_unique<TPascalInterpreter>(OnUnit, OnLine);
  Host.Text = Text;
  if (Host.Interpreter->Compile(Text)) {
    Host.Ready = true;
    return;
  }
  ReportScriptError(Host.Interpreter->LastErrorCode(), Host.Interpreter->LastErrorPosition());
}

void StopScript() {
  if (Services.ReleaseFunctionState) Services.ReleaseFunctionState();
  Host.Ready = false;
  Host.Interpreter.reset();
  Host.Text.clear();
}

bool ScriptReady() { return Host.Ready && Host.Interpreter; }

bool ScriptHasRoutine(const std::string& Name) {
  return Host.Interpreter && Host.Interpreter->HasRoutine(Name);
}

void CallScriptProcedure(const std::string& Name, const TScriptParams& Params, bool MustExist) {
  std::optional<TPasVariable> Result;
  if (RunScriptRoutine(Name, Params, MustExist, Result) && Result)
    ShowMessage(ScriptNotAProcedureMessage(Name));
}

bool CallScriptBoolean(const std::string& Name, const TScriptParams& Params, bool MustExist,
                       bool Default) {
  auto Result = RunScriptFunction(Name, Params, MustExist, TPasTypeCode::Boolean);
  return Result ? Result->GetBoolean() : Default;
}

std::string CallScriptString(const std::string& Name, const TScriptParams& Params,
                             bool MustExist, const std::string& Default) {
  auto Result = RunScriptFunction(Name, Params, MustExist, TPasTypeCode::String);
  return Result ? Result->GetString() : Default;
}

TPascalInterpreter* ScriptInterpreter() { return Host.Interpreter.get(); }

}  // namespace cw
