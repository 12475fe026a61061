#pragma once
// The script's event functions as the runtime calls them: each with its parameter names, whether
// it must exist, and the result it gives when the script has no answer (no such function, or an
// error). Callers check ScriptPresent first.
#include <string>

namespace cw {

bool ScriptInitializeSetup();                    // default True
void ScriptDeInitializeSetup();
void ScriptCurStepChanged(int CurStep);          // "CurStep"
void ScriptCurPageChanged(int CurPage);          // "CurPage"
bool ScriptSkipCurPage(int CurPage);             // default False
bool ScriptNextButtonClick(int CurPage);         // default True
bool ScriptBackButtonClick(int CurPage);         // default True
bool ScriptCheckPassword(const std::string& Password);  // "Password", default False
std::string ScriptUpdateReadyMemo(const std::string& Space);  // "Space", must exist, default ""
bool ScriptNeedsRestart();                       // NeedRestart, default False
// An entry's Check function: must exist; default True.
bool ScriptCheckFunction(const std::string& Name);
// A {code:} constant's function with "Default" = Default: must exist; default Default.
std::string ScriptCodeFunction(const std::string& Name, const std::string& Default);

}  // namespace cw
