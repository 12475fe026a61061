#pragma once
// The wizard's answers to the script library's questions (script/ScriptWizardValues.h): the
// choices as the wizard step leaves them, or as its pages show them while they are open.
#include "script/ScriptWizardValues.h"
#include "wizard/WizardChoices.h"

namespace cw {

class TInstallChoicesWizardValues : public TWizardValues {
public:
  explicit TInstallChoicesWizardValues(const TInstallChoices& Choices) : Choices(Choices) {}
  std::string DirValue() override { return Choices.Dir; }
  std::string GroupValue() override { return Choices.Group; }
  bool NoIcons() override { return Choices.NoIcons; }
  std::string SetupTypeName() override;
  TNameList SelectedComponents(bool Descriptions) override;
  TNameList SelectedTasks(bool Descriptions) override;

private:
  const TInstallChoices& Choices;
};

// The same answers from the wizard's choice model while its pages are open, so the script sees
// what the user has chosen so far.
class TChoiceWizardValues : public TWizardValues {
public:
  explicit TChoiceWizardValues(const TWizardChoices& Choices) : Choices(Choices) {}
  std::string DirValue() override { return Choices.DirValue; }
  std::string GroupValue() override { return Choices.GroupValue; }
  bool NoIcons() override { return Choices.NoIcons; }
  std::string SetupTypeName() override;
  TNameList SelectedComponents(bool Descriptions) override { return Choices.CheckedComponentNames(Descriptions); }
  TNameList SelectedTasks(bool Descriptions) override { return Choices.CheckedTaskNames(Descriptions); }

private:
  const TWizardChoices& Choices;
};

}  // namespace cw
