#pragma once
// The small INI file of "/LoadInf=" and "/SaveInf=": the user's choices in section "Setup".
#include <string>

namespace cw {

// Replaces the switch values (CmdDir, CmdGroup, CmdNoIcons, CmdSilent, CmdVerySilent,
// CmdNoRestart, CmdComponents, CmdSaveInf) by the file's values; each switch value is the
// default of its key.
void LoadChoicesFile(const std::string& FileName);
// Writes the wizard's choices (WizardDirValue, WizardGroupValue, WizardNoIcons, WizardComponents).
void SaveChoicesFile(const std::string& FileName);

}  // namespace cw
