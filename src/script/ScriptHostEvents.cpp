/*
 * Turns setup events into calls of the script host, packing an event's argument as a Longint or
 * String parameter. The trailing arguments of those calls hold the policy: whether a missing
 * routine is an error and, for functions, which answer stands in when the script gives none. No
 * state is kept here, so Start must have compiled the script before an event can get the script's
 * own answer.
 */
#include "script/ScriptHostEvents.h"

#include "script/ScriptHost.h"

namespace cw {

namespace {

// The cast is needed because a script parameter holds only an int32_t or a string.
TScriptParams PageParam(TWizardPage CurPage) { return {{"CurPage", int32_t(CurPage)}}; }

}  // namespace

void TScriptHostEvents::Start() { StartScript(SetupData.InstallHeader.ScriptText); }

void TScriptHostEvents::Stop() { StopScript(); }

bool TScriptHostEvents::HasRoutine(const std::string& Name) { return ScriptHasRoutine(Name); }

bool TScriptHostEvents::InitializeSetup() { return CallScriptBoolean("InitializeSetup", {}, false, true); }

void TScriptHostEvents::DeInitializeSetup() { CallScriptProcedure("DeInitializeSetup", {}, false); }

void TScriptHostEvents::CurStepChanged(TCurStep CurStep) {
  CallScriptProcedure("CurStepChanged", {{"CurStep", int32_t(CurStep)}}, false);
}

void TScriptHostEvents::CurPageChanged(TWizardPage CurPage) {
  CallScriptProcedure("CurPageChanged", PageParam(CurPage), false);
}

bool TScriptHostEvents::SkipCurPage(TWizardPage CurPage) {
  return CallScriptBoolean("SkipCurPage", PageParam(CurPage), false, false);
}

bool TScriptHostEvents::NextButtonClick(TWizardPage CurPage) {
  return CallScriptBoolean("NextButtonClick", PageParam(CurPage), false, true);
}

bool TScriptHostEvents::BackButtonClick(TWizardPage CurPage) {
  return CallScriptBoolean("BackButtonClick", PageParam(CurPage), false, true);
}

// The fallback is False, so a missing function or a script error never accepts a password.
bool TScriptHostEvents::CheckPassword(const std::string& Password) {
  return CallScriptBoolean("CheckPassword", {{"Password", Password}}, false, false);
}

std::string TScriptHostEvents::UpdateReadyMemo(const std::string& Space) {
  return CallScriptString("UpdateReadyMemo", {{"Space", Space}}, true, "");
}

bool TScriptHostEvents::NeedRestart() { return CallScriptBoolean("NeedRestart", {}, false, false); }

bool TScriptHostEvents::CheckFunction(const std::string& Name) {
  return CallScriptBoolean(Name, {}, true, true);
}

// Default serves twice: the script receives it as its parameter, and it is returned when the call
// fails.
std::string TScriptHostEvents::CodeFunction(const std::string& Name, const std::string& Default) {
  return CallScriptString(Name, {{"Default", Default}}, true, Default);
}

}  // namespace cw
