#pragma once
// The Start Menu folder for the shortcuts: typed, or picked from the folders that exist; with
// hfAllowNoShortcuts a box turns the shortcuts off. Next checks the name.
#include "wizard/win/WizardPage.h"

namespace cw {

class TSelectProgramGroupPage : public TWizardPageContent {
public:
  explicit TSelectProgramGroupPage(const TWizardPageContext& Context);
  int ID() const override { return wpSelectProgramGroup; }
  std::string Caption() const override { return MessageTable[msgWizardSelectProgramGroup]; }
  std::string Description() const override;
  bool SkippedByRule() override { return HasOption(hfHideGroupPage); }
  TControl* FocusControl() override;
  void Activate() override;
  bool Validate() override;

  TLabel* SelectStartMenuFolderLabel = nullptr;
  TEdit* GroupEdit = nullptr;
  TListBox* GroupList = nullptr;
  TCheckBox* NoIconsCheck = nullptr;

private:
  void FillGroupList();
  void GroupEditChange();
  void GroupListClick();
  void NoIconsCheckClick();
  bool Updating = false;  // one of the two is being set from the other
  bool GroupListFilled = false;
};

// The existing program groups: the folders of the Start Menu's Programs folder (the new shell),
// or Program Manager's groups asked over DDE.
std::vector<std::string> ExistingProgramGroups();

}  // namespace cw
