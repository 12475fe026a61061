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

  TLabel* WelcomeLabel1 = nullptr;
  TLabel* WelcomeLabel2 = nullptr;
};

}  // namespace cw
