#pragma once
// The script host: compiles the setup's Pascal script once, gives it the support functions,
// types and constants, and calls its routines for the rest of the runtime. A script error never
// ends the run: it is shown once and the call returns its default.
//
// The host itself needs no operating system; what it shows and how it keeps the program
// responsive come through TScriptHostServices (the Windows layer's are in win/ScriptHostWin.h).
#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace cw {

class TPascalInterpreter;

// One event parameter: the name the event's declaration gives it and a Longint or String value.
struct TScriptParam {
  std::string Name;
  std::variant<int32_t, std::string> Value;
};
using TScriptParams = std::vector<TScriptParam>;

struct TScriptHostServices {
  // Shows one error message (a message box captioned msgSetupAppTitle).
  std::function<void(const std::string& Text)> ShowError;
  // Lets the window messages waiting for the application through.
  std::function<void()> ProcessMessages;
  // Closes an open script dialog page with full restore (nothing when none is open).
  std::function<void()> CloseDialogPage;
  // Releases what the support functions keep between calls (the open file search).
  std::function<void()> ReleaseFunctionState;
  // The user has confirmed leaving setup, or the session is ending.
  std::function<bool()> EndRequested;
};
void SetScriptHostServices(TScriptHostServices Services);
// Sets only CloseDialogPage (the wizard's script page installs it).
void SetScriptDialogPageCloser(std::function<void()> Close);

// The line callback lets messages through at most this often while a script runs. Once the end
// of the run is requested during a script call (EndRequested), the line callback ends that call
// with the silent abort (EAbort), so that an endless loop cannot keep a cancelled run alive; a
// call that starts after the request runs normally (DeInitializeSetup, for example).
constexpr int ScriptMessageIntervalMs = 20;

// Creates the interpreter, registers everything and compiles Text; a compile error is shown and
// leaves the script disabled (every call returns its default).
void StartScript(const std::string& Text);
// Frees the interpreter and the support functions' state; the script is disabled.
void StopScript();
// Text compiled without error and the interpreter exists.
bool ScriptReady();

// The compiled script declares a procedure or function of that name (any letter case).
bool ScriptHasRoutine(const std::string& Name);

// Runs the script routine Name with Params. A routine that does not exist is a script error only
// when MustExist; every other error is shown, and the functions then return Default.
// Exceptions raised by support functions are not caught.
void CallScriptProcedure(const std::string& Name, const TScriptParams& Params, bool MustExist);
bool CallScriptBoolean(const std::string& Name, const TScriptParams& Params, bool MustExist,
                       bool Default);
std::string CallScriptString(const std::string& Name, const TScriptParams& Params,
                             bool MustExist, const std::string& Default);

// The interpreter while a script is loaded (for tests and the dialog pages), else nullptr.
TPascalInterpreter* ScriptInterpreter();

}  // namespace cw
