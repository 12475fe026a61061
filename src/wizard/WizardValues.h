#pragma once
// The wizard's answers to the script library's questions (script/ScriptWizardValues.h): the
// choices as the wizard step leaves them in the run state.
#include "script/ScriptWizardValues.h"

namespace cw {

class TRunStateWizardValues : public TWizardValues {
public:
  std::string DirValue() override;
  std::string GroupValue() override;
  bool NoIcons() override;
  std::string SetupTypeName() override;
  TNameList SelectedComponents(bool Descriptions) override;
  TNameList SelectedTasks(bool Descriptions) override;
};

}  // namespace cw
