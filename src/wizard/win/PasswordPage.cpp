#include "wizard/win/PasswordPage.h"

#include "common/win/MsgBox.h"
#include "common/ScriptEvents.h"
#include "setupdata/Crc32.h"
#include "wizard/win/WizardForm.h"

namespace cw {

bool PasswordAccepted(const std::string& Password) {
  if (SetupData.InstallHeader.Options.Contains(hfPassword) &&
      CRC32Of(Password.data(), Password.size()) == SetupData.InstallHeader.PasswordChecksum)
    return true;
  return ScriptEvents().CheckPassword(Password);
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
  const bool ok = PasswordAccepted(password);
  PasswordEdit->SetText("");
  if (ok) {
    RunFacts.Summary.PasswordNeeded = false;
    return true;
  }
  // A pause before the answer makes guessing slow. The edit is ready for the next try before the
  // message shows, so nothing changes behind the user once it is closed.
  PasswordEdit->SetFocus();
  HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  Sleep(750);
  SetCursor(old);
  MsgBox(MessageTable[msgIncorrectPassword], "", mbError, MB_OK);
  return false;
}

}  // namespace cw
