/*
 * Wraps each script event in a typed C++ function that forwards to the generic call helpers of the
 * script host. A wrapper supplies the routine name, the named parameters, whether the routine must
 * exist and, where there is a result, the value to fall back on. The fallbacks let setup carry on
 * as if the script had no say.
 */
#include "script/ScriptEvents.h"

#include "script/ScriptHost.h"

namespace cw {

namespace {

TScriptParams PageParam(int CurPage) { return {{"CurPage", int32_t(CurPage)}}; }

}  // namespace

bool ScriptInitializeSetup() { return CallScriptBoolean("InitializeSetup", {}, false, true); }

void ScriptDeInitializeSetup() { CallScriptProcedure("DeInitializeSetup", {}, false); }

void ScriptCurStepChanged(int CurStep) {
  CallScriptProcedure("CurStepChanged", {{"CurStep", int32_t(CurStep)}}, false);
}

void ScriptCurPageChanged(int CurPage) {
  CallScriptProcedure("CurPageChanged", PageParam(CurPage), false);
}

// False as fallback means the page is shown, whereas the button events below fall back to True so
// that the wizard can still move.
bool ScriptSkipCurPage(int CurPage) {
  return CallScriptBoolean("SkipCurPage", PageParam(CurPage), false, false);
}

bool ScriptNextButtonClick(int CurPage) {
  return CallScriptBoolean("NextButtonClick", PageParam(CurPage), false, true);
}

bool ScriptBackButtonClick(int CurPage) {
  return CallScriptBoolean("BackButtonClick", PageParam(CurPage), false, true);
}

// The fallback is False, so a script that gives no answer never accepts a password.
bool ScriptCheckPassword(const std::string& Password) {
  return CallScriptBoolean("CheckPassword", {{"Password", Password}}, false, false);
}

std::string ScriptUpdateReadyMemo(const std::string& Space) {
  return CallScriptString("UpdateReadyMemo", {{"Space", Space}}, true, "");
}

bool ScriptNeedsRestart() { return CallScriptBoolean("NeedRestart", {}, false, false); }

bool ScriptCheckFunction(const std::string& Name) { return CallScriptBoolean(Name, {}, true, true); }

// Default is used twice: the script function receives it as its parameter, and it is also the
// result when the call gives none.
std::string ScriptCodeFunction(const std::string& Name, const std::string& Default) {
  return CallScriptString(Name, {{"Default", Default}}, true, Default);
}

}  // namespace cw
