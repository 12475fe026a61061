#include "script/win/ScriptHostWin.h"

#include <windows.h>

#include "common/RunState.h"
#include "common/ScriptCalls.h"
#include "common/win/MsgBox.h"
#include "forms/Application.h"
#include "install/InstallDriver.h"
#include "main/RunHooks.h"
#include "script/ScriptEvents.h"
#include "script/ScriptFuncPortable.h"
#include "script/ScriptHost.h"
#include "script/win/ScriptFuncFiles.h"
#include "script/win/ScriptFuncWindows.h"
#include "setupdata/Messages.h"
#include "startup/win/Startup.h"

namespace cw {

namespace {

void ShowScriptError(const std::string& Text) {
  MsgBox(Text, MessageTable[msgSetupAppTitle], mbError, MB_OK);
}

// Startup step "Script": compile, then Check functions and {code:} constants go to the script.
void StartSetupScript() {
  StartScript(SetupData.InstallHeader.ScriptText);
  SetScriptCalls(ScriptCheckFunction, ScriptCodeFunction);
}

void StopSetupScript() {
  SetScriptCalls({}, {});
  StopScript();
}

void InstallEventCalls() {
  StartupScriptCalls.Start = StartSetupScript;
  StartupScriptCalls.HasRoutine = ScriptHasRoutine;
  StartupScriptCalls.InitializeSetup = ScriptInitializeSetup;
  StartupScriptCalls.DeInitializeSetup = ScriptDeInitializeSetup;
  StartupScriptCalls.Stop = StopSetupScript;
  RunHooks.CurStepChanged = [](TCurStep Step) { ScriptCurStepChanged(Step); };
  RunHooks.CurPageChanged = [](TWizardPage Page) { ScriptCurPageChanged(Page); };
  RunHooks.SkipCurPage = [](TWizardPage Page) { return ScriptSkipCurPage(Page); };
  RunHooks.NextButtonClick = [](TWizardPage Page) { return ScriptNextButtonClick(Page); };
  RunHooks.BackButtonClick = [](TWizardPage Page) { return ScriptBackButtonClick(Page); };
  ScriptNeedRestart = ScriptNeedsRestart;
}

}  // namespace

void InstallScriptHost() {
  TScriptHostServices Services;
  Services.ShowError = ShowScriptError;
  Services.ProcessMessages = [] { Application.ProcessMessages(); };
  Services.ReleaseFunctionState = CloseScriptFileSearch;
  SetScriptHostServices(std::move(Services));
  InstallPortableScriptFunctions();
  InstallFileScriptFunctions();
  InstallWindowsScriptFunctions();
  InstallEventCalls();
}

}  // namespace cw
