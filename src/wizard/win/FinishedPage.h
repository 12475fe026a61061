#pragma once
// The last page: the closing text, and either the restart question or a check box for each
// program to start now. Next reads Finish; Back leads to the post-install document if any.
#include <vector>

#include "wizard/win/WizardPage.h"

namespace cw {

class TFinishedPage : public TWizardPageContent {
public:
  explicit TFinishedPage(const TWizardPageContext& Context);
  int ID() const override { return wpFinished; }
  std::string Caption() const override { return MessageTable[msgWizardFinished]; }
  bool FillsForm() const override { return true; }
  TPageButtons Buttons() const override;
  TControl* FocusControl() override;

  void SetFinishedLabel(const std::string& Text);
  void ShowRestartChoice(const std::string& Text);
  bool RestartChosen() const { return YesRadio->Checked(); }
  // One check box per postinstall [Run] entry that applies, below each other.
  void CreateRunCheckBoxes(const TNameList& Components, const TNameList& Tasks);
  std::vector<const TRunItem*> CheckedRunEntries() const;

  TLabel* FinishedLabel = nullptr;
  TRadioButton* YesRadio = nullptr;
  TRadioButton* NoRadio = nullptr;
  std::vector<TCheckBox*> RunCheckBoxes;
  TCheckBox* FirstRunCheckBox = nullptr;

private:
  // The two restart choices, the first at Top.
  void PlaceChoices(int Top);
  int FinishedLabelWidth = 0;
};

}  // namespace cw
