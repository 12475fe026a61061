#pragma once
// The named read-only Longints a script sees: the runtime's enumerations, then the Windows
// numbers it uses with the support functions.
#include <cstdint>
#include <vector>

namespace cw {

struct TScriptConstant {
  const char* Name;
  int32_t Value;
};

// In registration order: TCurStep, TWizardPage, TMsgBoxType, TShellFolderID,
// TShouldProcessEntryResult, TInstallOnThisVersionResult and irInvalid, TSetupMessageID, then
// the MB_, ID, HKEY_ / HK and SW_ numbers.
const std::vector<TScriptConstant>& ScriptConstants();

}  // namespace cw
