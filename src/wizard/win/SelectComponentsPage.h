#pragma once
// The Select Components page: the setup types in a drop-down list, the components in a checklist
// box and the disk space the ticked ones need. It shows the wizard's choice model and passes the
// user's changes to it; the model keeps type and ticks consistent.
#include "forms/LayoutControls.h"
#include "forms/StandardControls.h"
#include "wizard/WizardChoices.h"
#include "wizard/win/CheckListBox.h"
#include "wizard/win/WizardPage.h"

namespace cw {

class TSelectComponentsPage : public TWizardPageContent {
public:
  explicit TSelectComponentsPage(const TWizardPageContext& Context);
  int ID() const override { return wpSelectComponents; }
  std::string Caption() const override { return MessageTable[msgWizardSelectComponents]; }
  std::string Description() const override { return WizardText(MessageTable[msgSelectComponentsDesc]); }
  bool SkippedByRule() override { return !Facts().Summary.ComponentsExist; }

  // Next: enough free space on the destination's drive (or the user's yes), and the user's yes
  // to previously installed components that are now unticked and will stay installed.
  bool Validate() override;
  TControl* FocusControl() override;

  TLabel* SelectComponentsLabel = nullptr;
  TComboBox* TypesCombo = nullptr;
  TNewCheckListBox* ComponentsList = nullptr;
  TLabel* ComponentsDiskSpaceLabel = nullptr;

  int64_t ComponentsSpace() const { return Space; }

private:
  void TypesComboChange();
  void ComponentsListClickCheck(int Index);
  // The list's ticks, the combo's type, the visibility and the space label from the model.
  void ShowChoices();
  bool ConfirmDiskSpace();
  bool ConfirmComponentsStayInstalled();

  TWizardChoices& Choices;
  bool CustomTypeExists = false;
  int64_t Space = 0;
};

}  // namespace cw
