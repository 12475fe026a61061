/*
 * Answers questions about the wizard's choices either from the saved run state or from the live
 * TWizardChoices model. The run state holds components and tasks by name only, so their
 * descriptions are looked up in SetupData on request.
 */
#include "wizard/WizardValues.h"

#include "common/RunState.h"
#include "wizard/WizardChoices.h"

namespace cw {

namespace {

// The descriptions of the named entries of List, in the order of Names.
template <typename TItem, typename TDescribe>
TNameList DescriptionsOf(const TNameList& Names, const std::vector<TItem>& List, TDescribe Describe) {
  // The result can be shorter than Names, because a name without an entry is skipped; the first
  // entry of a name counts.
  TNameList result;
  for (const std::string& name : Names)
    for (const TItem& item : List)
      if (item.Name == name) {
        result.push_back(Describe(item));
        break;
      }
  return result;
}

}  // namespace

std::string TRunStateWizardValues::DirValue() { return WizardDirValue; }

std::string TRunStateWizardValues::GroupValue() { return WizardGroupValue; }

bool TRunStateWizardValues::NoIcons() { return WizardNoIcons; }

std::string TRunStateWizardValues::SetupTypeName() { return WizardSetupType ? WizardSetupType->Name : ""; }

TNameList TRunStateWizardValues::SelectedComponents(bool Descriptions) {
  if (!Descriptions) return WizardComponents;
  return DescriptionsOf(WizardComponents, SetupData.ItemLists.Components,
                        [](const TComponentItem& C) { return C.Description; });
}

TNameList TRunStateWizardValues::SelectedTasks(bool Descriptions) {
  if (!Descriptions) return WizardTasks;
  // Strips the ampersands just as CheckedTaskNames does, so both sources give the same text.
  return DescriptionsOf(WizardTasks, SetupData.ItemLists.Tasks,
                        [](const TTaskItem& T) { return RemoveAccelChar(T.Description); });
}

// The type is null in a setup without types, which gives an empty name.
std::string TChoiceWizardValues::SetupTypeName() {
  const TTypeItem* type = Choices.CurrentSetupType();
  return type ? type->Name : "";
}

}  // namespace cw
