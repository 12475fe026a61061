// The wizard's answers to the script library: the install choices, by name or described.
#include "wizard/WizardValues.h"

#include <gtest/gtest.h>

#include "common/RunState.h"

namespace cw {
namespace {

TEST(InstallChoicesWizardValues, NamesOrDescriptionsInSelectionOrder) {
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
  TInstallChoices choices;
  choices.Components = {"help", "main"};
  choices.Tasks = {"desktop"};
  TInstallChoicesWizardValues values(choices);
  EXPECT_EQ(values.SelectedComponents(false), (TNameList{"help", "main"}));
  EXPECT_EQ(values.SelectedComponents(true), (TNameList{"Help files", "Main files"}));
  EXPECT_EQ(values.SelectedTasks(true), (TNameList{"Create a desktop icon"}));
  SetupData = TSetupData{};
}

}  // namespace
}  // namespace cw
