// The wizard's answers to the script library: the run state's choices, by name or described.
#include "wizard/WizardValues.h"

#include <gtest/gtest.h>

#include "common/RunState.h"

namespace cw {
namespace {

TEST(RunStateWizardValues, NamesOrDescriptionsInSelectionOrder) {
  SetupData = TSetupData{};
  SetupData.ItemLists.Components = {{"main", "Main files"}, {"help", "Help files"}};
  SetupData.ItemLists.Tasks = {{"desktop", "Create a &desktop icon"}};
  WizardComponents = {"help", "main"};
  WizardTasks = {"desktop"};
  TRunStateWizardValues values;
  EXPECT_EQ(values.SelectedComponents(false), (TNameList{"help", "main"}));
  EXPECT_EQ(values.SelectedComponents(true), (TNameList{"Help files", "Main files"}));
  EXPECT_EQ(values.SelectedTasks(true), (TNameList{"Create a desktop icon"}));
  WizardComponents.clear();
  WizardTasks.clear();
  SetupData = TSetupData{};
}

}  // namespace
}  // namespace cw
