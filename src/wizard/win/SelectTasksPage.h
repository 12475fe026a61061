#pragma once
// The Select Tasks page: one check box per task that applies to the ticked components, radio
// buttons for the tasks of an exclusive group, captions for the groups. The controls are made
// again from the choice model whenever the components changed since they were made, so earlier
// task choices are then dropped.
#include <vector>

#include "forms/StandardControls.h"
#include "wizard/WizardChoices.h"
#include "wizard/win/GroupRadioButton.h"
#include "wizard/win/WizardPage.h"

namespace cw {

class TSelectTasksPage : public TWizardPageContent {
public:
  explicit TSelectTasksPage(const TWizardPageContext& Context);
  int ID() const override { return wpSelectTasks; }
  std::string Caption() const override { return MessageTable[msgWizardSelectTasks]; }
  std::string Description() const override { return WizardText(MessageTable[msgSelectTasksDesc]); }
  // No task applies to the components checked at this moment.
  bool SkippedByRule() override;

  void Arrive() override;
  TControl* FocusControl() override;

  TLabel* SelectTasksLabel = nullptr;
  TLabel* BaseTaskLabel = nullptr;        // template of the group captions (hidden)
  TCheckBox* BaseTaskCheckBox = nullptr;  // template of the task controls (hidden)
  std::vector<TLabel*> TaskLabels;
  std::vector<TControl*> TaskButtons;  // TCheckBox or TGroupRadioButton, in page order

private:
  void BuildTaskControls();
  void FreeTaskControls();

  TPanel& Page;
  TWizardChoices& Choices;
  bool Built = false;
};

}  // namespace cw
