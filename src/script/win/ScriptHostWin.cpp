/*
 * Fills a table of callbacks that ties the script host to the message box and the application's
 * message loop, hands that table over first, and then registers four groups of support functions.
 * The event object is a single static instance that callers share by reference.
 */
#include "script/win/ScriptHostWin.h"

#include <windows.h>

#include "common/win/MsgBox.h"
#include "forms/Application.h"
#include "script/ScriptFuncPortable.h"
#include "script/ScriptHost.h"
#include "script/ScriptWizardValues.h"
#include "script/ScriptHostEvents.h"
#include "script/win/ScriptFuncFiles.h"
#include "script/win/ScriptFuncWindows.h"
#include "setupdata/Messages.h"

namespace cw {

namespace {

void ShowScriptError(const std::string& Text) {
  MsgBox(Text, MessageTable[msgSetupAppTitle], mbError, MB_OK);
}

TScriptHostEvents HostEvents;

}  // namespace

void InstallScriptHost(const TRunFacts& Facts, std::function<bool()> EndRequested) {
  TScriptHostServices Services;
  Services.ShowError = ShowScriptError;
  Services.ProcessMessages = [] { Application.ProcessMessages(); };
  Services.ReleaseFunctionState = CloseScriptFileSearch;
  // Calling an empty std::function throws std::bad_function_call, so an omitted argument is
  // replaced here by a callable default.
  if (EndRequested)
    Services.EndRequested = std::move(EndRequested);
  else
    Services.EndRequested = [] { return Application.Terminated(); };
  SetScriptHostServices(std::move(Services));
  InstallPortableScriptFunctions(Facts);
  InstallFileScriptFunctions(Facts);
  InstallWindowsScriptFunctions(Facts);
  InstallWizardValueFunctions();
}

TScriptEvents& ScriptHostEvents() { return HostEvents; }

}  // namespace cw
