/*
 * Answers questions about the setup type, components and tasks from one of two sources, the stored
 * choices or the live choice model; both classes hold only a reference, so the source must outlive
 * them.
 */
#include "wizard/WizardValues.h"

#include "common/RunState.h"
#include "wizard/WizardChoices.h"

namespace cw {

namespace {

// The descriptions of the named entries of List, in the order of Names.
template <typename TItem, typename TDescribe>
TNameList DescriptionsOf(const TNameList& Names, const std::vector<TItem>& List, TDescribe Describe) {
  // A name with no entry in List adds nothing, so the result can be shorter than Names; of entries
  // with the same name only the first counts.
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

// Without a setup type the answer is an empty string.
std::string TInstallChoicesWizardValues::SetupTypeName() { return Choices.SetupType ? Choices.SetupType->Name : ""; }

TNameList TInstallChoicesWizardValues::SelectedComponents(bool Descriptions) {
  if (!Descriptions) return Choices.Components;
  return DescriptionsOf(Choices.Components, SetupData.ItemLists.Components,
                        [](const TComponentItem& C) { return C.Description; });
}

TNameList TInstallChoicesWizardValues::SelectedTasks(bool Descriptions) {
  if (!Descriptions) return Choices.Tasks;
  return DescriptionsOf(Choices.Tasks, SetupData.ItemLists.Tasks,
                        [](const TTaskItem& T) { return RemoveAccelChar(T.Description); });
}

std::string TChoiceWizardValues::SetupTypeName() {
  const TTypeItem* type = Choices.CurrentSetupType();
  return type ? type->Name : "";
}

}  // namespace cw
