#include "common/win/ChoicesFile.h"

#include "common/CommaText.h"
#include "common/win/IniFiles.h"

namespace cw {

namespace {
const char* const Section = "Setup";
}

void LoadChoicesFile(const std::string& FileName, TCommandLine& S) {
  S.CmdDir = GetIniString(Section, "Dir", S.CmdDir, FileName);
  S.CmdGroup = GetIniString(Section, "Group", S.CmdGroup, FileName);
  S.CmdNoIcons = GetIniBool(Section, "NoIcons", S.CmdNoIcons, FileName);
  S.CmdSilent = GetIniBool(Section, "Silent", S.CmdSilent, FileName);
  S.CmdVerySilent = GetIniBool(Section, "VerySilent", S.CmdVerySilent, FileName);
  S.CmdNoRestart = GetIniBool(Section, "NoRestart", S.CmdNoRestart, FileName);
  S.CmdComponents = SetCommaText(GetIniString(Section, "Components", GetCommaText(S.CmdComponents), FileName));
  S.CmdSaveInf = GetIniString(Section, "SaveInf", S.CmdSaveInf, FileName);
}

void SaveChoicesFile(const std::string& FileName, const TInstallChoices& Choices) {
  SetIniString(Section, "Dir", Choices.Dir, FileName);
  SetIniString(Section, "Group", Choices.Group, FileName);
  SetIniBool(Section, "NoIcons", Choices.NoIcons, FileName);
  SetIniString(Section, "Components", GetCommaText(Choices.Components), FileName);
}

}  // namespace cw
