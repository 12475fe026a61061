#pragma once
// The small INI file of "/LoadInf=" and "/SaveInf=": the user's choices in section "Setup".
#include <string>

#include "common/RunState.h"

namespace cw {

// Replaces the switch values (CmdDir, CmdGroup, CmdNoIcons, CmdSilent, CmdVerySilent,
// CmdNoRestart, CmdComponents, CmdSaveInf) by the file's values; each switch value is the
// default for a key the file lacks.
void LoadChoicesFile(const std::string& FileName, TCommandLine& Switches);
// Writes the wizard's choices (directory, group, no-icons check, components).
void SaveChoicesFile(const std::string& FileName, const TInstallChoices& Choices);

}  // namespace cw
