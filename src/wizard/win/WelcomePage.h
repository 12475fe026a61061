#pragma once
// The first page: a title and a greeting beside the large picture. Never skipped.
#include "wizard/win/WizardPage.h"

namespace cw {

class TWelcomePage : public TWizardPageContent {
public:
  explicit TWelcomePage(const TWizardPageContext& Context);
  int ID() const override { return wpWelcome; }
  std::string Caption() const override { return MessageTable[msgWizardWelcome]; }
  bool FillsForm() const override { return true; }
  bool ScriptMaySkip() const override { return false; }
  TPageButtons Buttons() const override;
  TControl* FocusControl() override;

  // The windows are named "WelcomeLabel1" and "WelcomeLabel2", as the test kit finds them.
  TLabel* WelcomeTitleLabel = nullptr;
  TLabel* WelcomeTextLabel = nullptr;
};

}  // namespace cw
