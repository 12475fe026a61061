/*
 * Turns the model's task list into check boxes, radio buttons and captions stacked down one page,
 * with the two hidden templates supplying position and size. Clicks go back to the model by list
 * index, so the controls must be made again whenever that list is. Arrive sees to this, and
 * SkippedByRule calls it first, so its answer rests on a current list even if nobody called Arrive
 * before.
 */
#include "wizard/win/SelectTasksPage.h"

#include "setupdata/Messages.h"
#include "wizard/win/WizardForm.h"
#include "wizard/WizardText.h"

namespace cw {

TSelectTasksPage::TSelectTasksPage(const TWizardPageContext& Context)
    : TWizardPageContent(Context), Page(Context.Surface), Choices(Context.Choices) {
  TLabelArgs label;
  label.Name = "SelectTasksLabel";
  label.Bounds = {36, 8, 413, 13};
  label.WordWrap = true;
  label.AutoSize = false;
  label.Text = WizardText(MessageTable[msgSelectTasksLabel2]);
  SelectTasksLabel = Page.Add<TLabel>(label);
  TLabelArgs base;
  base.Name = "BaseTaskLabel";
  base.Bounds = {36, 32, 413, 13};
  base.AutoSize = false;
  base.Visible = false;
  BaseTaskLabel = Page.Add<TLabel>(base);
  TCheckArgs box;
  box.Name = "BaseTaskCheckBox";
  box.Bounds = {36, 52, 413, 17};
  box.Visible = false;
  BaseTaskCheckBox = Page.Add<TCheckBox>(box);
  // The templates must be in place before the first Arrive, because BuildTaskControls starts
  // stacking at BaseTaskLabel's top.
  const int grown = SelectTasksLabel->AdjustHeight();
  BaseTaskLabel->IncTop(grown);
  BaseTaskCheckBox->IncTop(grown);
}

void TSelectTasksPage::FreeTaskControls() {
  // The two vectors are the page's record of what it added, so they are emptied only after each
  // control is removed.
  for (TControl* c : TaskButtons) Page.Remove(c);
  for (TLabel* l : TaskLabels) Page.Remove(l);
  TaskButtons.clear();
  TaskLabels.clear();
}

void TSelectTasksPage::BuildTaskControls() {
  FreeTaskControls();
  const auto& tasks = Choices.TaskList();
  int y = BaseTaskLabel->Top();
  const int left = BaseTaskLabel->Left(), width = BaseTaskLabel->Width();
  for (size_t i = 0; i < tasks.size(); ++i) {
    const TTaskChoice& choice = tasks[i];
    if (choice.StartsGroup) {
      TLabelArgs caption;
      caption.Name = "TaskLabel" + std::to_string(TaskLabels.size());
      caption.AutoSize = false;
      caption.Text = choice.Task->GroupDescription;
      TLabel* label = Page.Add<TLabel>(caption);
      label->SetBounds(left, y, width, BaseTaskLabel->Height());
      TaskLabels.push_back(label);
      // With an unmoved template and a scale of 1, a first task that opens a group gets its
      // caption at 32 and its button at 52; the next task follows at 76 if nothing wrapped.
      y += Scaled(20);
    }
    const std::string name = "TaskButton" + std::to_string(i);
    TControl* control = nullptr;
    if (choice.Radio) {
      TGroupRadioButtonArgs radio;
      radio.Name = name;
      radio.Text = choice.Task->Description;
      radio.Group = choice.Task->GroupDescription;
      radio.Checked = choice.Checked;
      auto* button = Page.Add<TGroupRadioButton>(radio);
      // The model unchecks the others of the group as the buttons do.
      button->OnClick = [this, i] { Choices.SetTaskChecked(i, true); };
      control = button;
    } else {
      TCheckArgs check;
      check.Name = name;
      check.Text = choice.Task->Description;
      check.Checked = choice.Checked;
      auto* box = Page.Add<TCheckBox>(check);
      box->OnClick = [this, i, box] { Choices.SetTaskChecked(i, box->Checked()); };
      control = box;
    }
    control->SetBounds(left, y, BaseTaskCheckBox->Width(), BaseTaskCheckBox->Height());
    control->Tag = reinterpret_cast<intptr_t>(choice.Task);
    TaskButtons.push_back(control);
    // A description too long for one line wraps, and the next control moves down by the growth.
    y += Scaled(24) + GrowCheckToCaption(*control);
  }
  GiveUncheckedGroupsATabStop(TaskButtons);
  // Set for an empty list too, so a page without tasks is not built again on each visit.
  Built = true;
}

// The list the page shows decides: tasks whose Check said no were dropped at startup, and no
// Check runs again here (one that shows a message would show it on every pass).
bool TSelectTasksPage::SkippedByRule() {
  Arrive();
  return Choices.TaskList().empty();
}

void TSelectTasksPage::Arrive() {
  if (Choices.TasksNeedRebuild) Choices.BuildTaskList(Choices.CheckedComponentNames());
  else if (Built) return;
  BuildTaskControls();
}

TControl* TSelectTasksPage::FocusControl() { return FirstCheckBoxOrCheckedRadio(TaskButtons); }

}  // namespace cw
