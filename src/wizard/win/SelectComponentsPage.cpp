/*
 * Shows the setup types and components and hands the user's changes to the choice model, which the
 * page holds by reference. Both event handlers change only the model and then call ShowChoices,
 * which sets the ticks, the type, the visibility and the needed space anew from it. Validate
 * relies on the space figure the last ShowChoices left behind, so a change to the model from here
 * must be followed by that call.
 */
#include "wizard/win/SelectComponentsPage.h"

#include "common/CommaText.h"
#include "common/Locale.h"
#include "common/win/MsgBox.h"
#include "setupdata/Messages.h"
#include "wizard/ComponentSpace.h"
#include "wizard/win/DiskSpaceCheck.h"
#include "wizard/WizardText.h"

namespace cw {

TSelectComponentsPage::TSelectComponentsPage(const TWizardPageContext& Context)
    : TWizardPageContent(Context), Choices(Context.Choices) {
  TPanel& Page = Surface();
  const auto& types = SetupData.ItemLists.Types;
  const auto& components = SetupData.ItemLists.Components;
  for (const TTypeItem& t : types) CustomTypeExists = CustomTypeExists || t.Options.Contains(tyCustom);

  auto label = Placed<TLabelArgs>("SelectComponentsLabel", {36, 8, 413, 13});
  label.WordWrap = true;
  label.AutoSize = false;
  label.Text = WizardText(MessageTable[msgSelectComponentsLabel2]);
  SelectComponentsLabel = Page.Add<TLabel>(label);
  auto combo = Placed<TListArgs>("TypesCombo", {36, 32, 413, 21});
  combo.OnChange = [this] { TypesComboChange(); };
  TypesCombo = Page.Add<TComboBox>(combo);
  auto list = Placed<TNewCheckListBoxArgs>("ComponentsList", {36, 56, 413, 157});
  list.Offset = 2;
  list.Flat = HasOption(hfFlatComponents);
  list.OnClickCheck = [this](int Index) { ComponentsListClickCheck(Index); };
  ComponentsList = Page.Add<TNewCheckListBox>(list);
  // The space line wraps at the list's width and grows upwards from the bottom of the page.
  auto space = Placed<TLabelArgs>("ComponentsDiskSpaceLabel", {36, 224, 413, 13});
  space.WordWrap = true;
  space.AutoSize = false;
  ComponentsDiskSpaceLabel = Page.Add<TLabel>(space);
  // The wrapped label pushes the combo down, while the list gives up height at its top and keeps
  // its bottom edge. In design units, a growth of 13 moves the combo from 32 to 45 and the list
  // from 56 to 69, with its height going from 157 to 144.
  const int grown = SelectComponentsLabel->AdjustHeight();
  TypesCombo->IncTop(grown);
  ComponentsList->IncTopDecHeight(grown);

  for (const TTypeItem& t : types) TypesCombo->AddItem(t.Description);
  // An empty vector stands for no size column; otherwise the texts are read by component index.
  const std::vector<std::string> sizes =
      HasOption(hfShowComponentSizes) ? ComponentSizeTexts(SetupData, UserDecimalSeparator()) : std::vector<std::string>();
  for (size_t i = 0; i < components.size(); ++i) {
    // Items are added in the order of the components, so an item's index is also its component's
    // index. ShowChoices and ComponentsListClickCheck depend on that; sorting the list would break
    // both.
    const int item = ComponentsList->AddItem(components[i].Description);
    // The pointer leads into the vector in SetupData, so it holds only as long as that vector is
    // not reallocated.
    ComponentsList->SetItemObject(item, const_cast<TComponentItem*>(&components[i]));
    // A fixed component always follows the type.
    ComponentsList->SetItemEnabled(item, !components[i].Options.Contains(cpFixed));
    if (!sizes.empty()) ComponentsList->SetSubItem(item, sizes[i]);
  }
  ShowChoices();
}

void TSelectComponentsPage::ShowChoices() {
  const auto& components = SetupData.ItemLists.Components;
  for (size_t i = 0; i < components.size(); ++i)
    ComponentsList->SetChecked(static_cast<int>(i), Choices.ComponentChecked(i));
  TypesCombo->SetItemIndex(Choices.TypeIndex());
  const TTypeItem* type = Choices.CurrentSetupType();
  const bool custom = type && type->Options.Contains(tyCustom);
  // The ticks can be seen only if some type is custom, and then only while that type is chosen or
  // hfAlwaysShowComponents is set. A null current type counts as not custom.
  const bool listShown = CustomTypeExists && (custom || HasOption(hfAlwaysShowComponents));
  ComponentsList->SetVisible(listShown);
  ComponentsDiskSpaceLabel->SetVisible(listShown);
  // Computed even while the list is hidden, because ConfirmDiskSpace needs the figure for every
  // type.
  Space = cw::ComponentsSpace(SetupData, Choices.CheckedComponentNames());
  const int grown =
      SetGrowingLabel(*ComponentsDiskSpaceLabel, ExpandWizardText(MessageTable[msgComponentsDiskSpaceMBLabel], Space));
  // The label moves up and the list shrinks by the same amount, so the two do not overlap. Both
  // steps start from the current position at every call, so the growth must be measured from the
  // label's previous height, not from its design height.
  ComponentsDiskSpaceLabel->SetTop(ComponentsDiskSpaceLabel->Top() - grown);
  ComponentsList->SetHeight(ComponentsList->Height() - grown);
}

void TSelectComponentsPage::TypesComboChange() {
  const int index = TypesCombo->ItemIndex();
  // No type is selected, so there is nothing to pass on.
  if (index < 0) return;
  Choices.SelectType(index);
  ShowChoices();
}

// The new tick is read back from the list and given to the model. The whole page is then shown
// again, since one click may change other ticks or the type.
void TSelectComponentsPage::ComponentsListClickCheck(int Index) {
  Choices.ClickComponent(static_cast<size_t>(Index), ComponentsList->Checked(Index));
  ShowChoices();
}

TControl* TSelectComponentsPage::FocusControl() {
  // Without types the combo has nothing to choose, so the list takes the focus.
  return TypesCombo->Count() > 0 ? static_cast<TControl*>(TypesCombo) : ComponentsList;
}

// The drive of the directory page's folder, read as that page reads it; a drive that cannot tell
// gives no warning.
bool TSelectComponentsPage::ConfirmDiskSpace() {
  const std::string& dir = Choices.DirValue;
  uint32_t free = 0;
  if (dir.empty() || !FreeSpaceOfDrive(dir[0], free)) return true;
  return cw::ConfirmDiskSpace(static_cast<uint32_t>(Space), free);
}

// Compares the previous choices with the present ticks; with no earlier components there is
// nothing to ask.
bool TSelectComponentsPage::ConfirmComponentsStayInstalled() {
  const TNameList& previous = Choices.PreviousChoices().SelectedComponents;
  if (previous.empty()) return true;
  const auto& components = SetupData.ItemLists.Components;
  std::string list;
  for (size_t i = 0; i < components.size(); ++i) {
    const TComponentItem& c = components[i];
    // Left out are components still ticked, those whose option turns the warning off, and those
    // not selected before. The match goes by Name, while the message shows the Description.
    if (Choices.ComponentChecked(i) || c.Options.Contains(cpNoUninstallWarningOff) || !ListContainsName(previous, c.Name))
      continue;
    // The separator goes before every entry but the first, so two components give "A\rB" with no
    // break at the end.
    list += (list.empty() ? "" : "\r") + c.Description;
  }
  if (list.empty()) return true;
  return MsgBox(FormatMsg(msgNoUninstallWarning, {list}), MessageTable[msgNoUninstallWarningTitle], mbConfirmation,
                MB_YESNO) == IDYES;
}

// A No to the space question ends the check, and the second question is not asked.
bool TSelectComponentsPage::Validate() { return ConfirmDiskSpace() && ConfirmComponentsStayInstalled(); }

}  // namespace cw
