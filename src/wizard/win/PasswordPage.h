#pragma once
// The password: checked against the setup's hash (or an older setup's checksum), else by the
// script's CheckPassword. Once
// accepted the page is skipped, also on the way back.
#include "wizard/win/WizardPage.h"

namespace cw {

class TPasswordPage : public TWizardPageContent {
public:
  explicit TPasswordPage(const TWizardPageContext& Context);
  int ID() const override { return wpPassword; }
  std::string Caption() const override { return MessageTable[msgWizardPassword]; }
  std::string Description() const override { return MessageTable[msgPasswordLabel1]; }
  bool SkippedByRule() override { return !Facts().Summary.PasswordNeeded || Given; }
  TControl* FocusControl() override { return PasswordEdit; }
  bool Validate() override;

  TLabel* PasswordLabel = nullptr;
  TLabel* PasswordEditLabel = nullptr;
  TEdit* PasswordEdit = nullptr;

  // The right password was given on this page.
  bool PasswordGiven() const { return Given; }

private:
  bool Given = false;
};

// Whether Password is the setup's (setupdata/PasswordHash.h, with hfPassword), else the script
// accepts it.
bool PasswordAccepted(const std::string& Password);

}  // namespace cw
