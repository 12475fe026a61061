#include "wizard/win/PasswordPage.h"

#include "common/win/MsgBox.h"
#include "common/ScriptEvents.h"
#include "setupdata/PasswordHash.h"
#include "wizard/win/WizardForm.h"

namespace cw {

bool PasswordAccepted(const std::string& Password) {
  return SetupPasswordMatches(SetupData, Password) || ScriptEvents().CheckPassword(Password);
}

TPasswordPage::TPasswordPage(const TWizardPageContext& Context) : TWizardPageContent(Context) {
  PasswordLabel = Surface().Add<TLabel>(WizardLabelArgs("PasswordLabel", {36, 8, 413, 13}));
  PasswordEditLabel = Surface().Add<TLabel>(WizardLabelArgs("PasswordEditLabel", {36, 32, 413, 13}));
  TEditArgs edit;
  edit.Name = "PasswordEdit";
  edit.Bounds = {36, 48, 265, 21};
  edit.PasswordChar = '*';
  PasswordEdit = Surface().Add<TEdit>(edit);
  const int grown = SetGrowingLabel(*PasswordLabel, MessageTable[msgPasswordLabel3]);
  PasswordEditLabel->IncTop(grown);
  PasswordEdit->IncTop(grown);
  PasswordEdit->IncTop(SetGrowingLabel(*PasswordEditLabel, MessageTable[msgPasswordEditLabel]));
}

bool TPasswordPage::Validate() {
  const std::string password = PasswordEdit->Text();
  if (PasswordAccepted(password)) {
    Given = true;
    PasswordEdit->SetText("");
    return true;
  }
  // A pause before the answer makes guessing slow. The wrong password stays in the edit until
  // the message is closed; then the edit is emptied for the next try.
  HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  Sleep(750);
  SetCursor(old);
  MsgBox(MessageTable[msgIncorrectPassword], "", mbError, MB_OK);
  PasswordEdit->SetText("");
  PasswordEdit->SetFocus();
  return false;
}

}  // namespace cw
