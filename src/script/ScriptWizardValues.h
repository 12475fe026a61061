#pragma once
// What the script library asks the wizard: its choices at the moment of the call. The wizard
// sets its interface while it exists; until then (and after it) the functions answer as the
// system does without a wizard: empty texts, False, srUnknown.
#include <string>

#include "common/EntrySelection.h"

namespace cw {

class TWizardValues {
public:
  virtual ~TWizardValues() = default;
  virtual std::string DirValue() = 0;
  virtual std::string GroupValue() = 0;
  virtual bool NoIcons() = 0;
  virtual std::string SetupTypeName() = 0;  // "" when the setup has no types
  // Names, or with Descriptions the descriptions (a task's without accelerator ampersands).
  virtual TNameList SelectedComponents(bool Descriptions) = 0;
  virtual TNameList SelectedTasks(bool Descriptions) = 0;
};

// The wizard's interface (not owned); nullptr while there is no wizard.
void SetWizardValues(TWizardValues* Values);

// WizardDirValue, WizardGroupValue, WizardNoIcons, WizardSetupType, WizardSelectedComponents,
// WizardSelectedTasks and ShouldProcessEntry, into the family dispatchers (ScriptFunctions.h).
void InstallWizardValueFunctions();

}  // namespace cw
