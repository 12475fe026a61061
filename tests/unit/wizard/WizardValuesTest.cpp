// The wizard's answers to the script library: the run state's choices, by name or described.
#include "wizard/WizardValues.h"

#include <gtest/gtest.h>

#include "common/RunState.h"

namespace cw {
namespace {

// The choices are stored in the reverse of the component list's order, so the expected {"help",
// "main"} proves that the answer follows WizardComponents and not SetupData.
TEST(RunStateWizardValues, NamesOrDescriptionsInSelectionOrder) {
  SetupData = TSetupData{};
  auto component = [](const char* Name, const char* Description) {
    TComponentItem c;
    c.Name = Name;
    c.Description = Description;
    return c;
  };
  SetupData.ItemLists.Components = {component("main", "Main files"), component("help", "Help files")};
  TTaskItem task;
  task.Name = "desktop";
  task.Description = "Create a &desktop icon";
  SetupData.ItemLists.Tasks = {task};
  WizardComponents = {"help", "main"};
  WizardTasks = {"desktop"};
  TRunStateWizardValues values;
  EXPECT_EQ(values.SelectedComponents(false), (TNameList{"help", "main"}));
  EXPECT_EQ(values.SelectedComponents(true), (TNameList{"Help files", "Main files"}));
  // The described form drops the ampersand that marks the shortcut key in the task's description.
  EXPECT_EQ(values.SelectedTasks(true), (TNameList{"Create a desktop icon"}));
  // These are globals shared by the whole test program, so they are emptied again for the tests
  // that run later.
  WizardComponents.clear();
  WizardTasks.clear();
  SetupData = TSetupData{};
}

}  // namespace
}  // namespace cw
