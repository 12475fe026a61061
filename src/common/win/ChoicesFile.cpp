/*
 * Moves the user's choices between global variables and one section of an INI file. Loading
 * overwrites the Cmd values, while saving reads the Wizard values, so the two directions work on
 * different variables.
 */
#include "common/win/ChoicesFile.h"

#include "common/CommaText.h"
#include "common/RunState.h"
#include "common/win/IniUtil.h"

namespace cw {

namespace {
const char* const Section = "Setup";
}

void LoadChoicesFile(const std::string& FileName) {
  CmdDir = GetIniString(Section, "Dir", CmdDir, FileName);
  CmdGroup = GetIniString(Section, "Group", CmdGroup, FileName);
  CmdNoIcons = GetIniBool(Section, "NoIcons", CmdNoIcons, FileName);
  CmdSilent = GetIniBool(Section, "Silent", CmdSilent, FileName);
  CmdVerySilent = GetIniBool(Section, "VerySilent", CmdVerySilent, FileName);
  CmdNoRestart = GetIniBool(Section, "NoRestart", CmdNoRestart, FileName);
  // The list is stored as one comma text, so the current list is turned into text to serve as the
  // default and the outcome is split again.
  CmdComponents = SetCommaText(GetIniString(Section, "Components", GetCommaText(CmdComponents), FileName));
  CmdSaveInf = GetIniString(Section, "SaveInf", CmdSaveInf, FileName);
}

void SaveChoicesFile(const std::string& FileName) {
  SetIniString(Section, "Dir", WizardDirValue, FileName);
  SetIniString(Section, "Group", WizardGroupValue, FileName);
  SetIniBool(Section, "NoIcons", WizardNoIcons, FileName);
  SetIniString(Section, "Components", GetCommaText(WizardComponents), FileName);
}

}  // namespace cw
