#include "wizard/win/LicensePage.h"

#include "wizard/win/WizardForm.h"

namespace cw {

TLicensePage::TLicensePage(const TWizardPageContext& Context) : TWizardPageContent(Context) {
  LicenseIntroLabel = Surface().Add<TLabel>(WizardLabelArgs("LicenseLabel1", {36, 8, 413, 13}));
  TRichEditArgs memo;
  memo.Name = "LicenseMemo";
  memo.Bounds = {36, 32, 413, 181};
  LicenseMemo = Surface().Add<TRichEditViewer>(memo);
  LicenseQuestionLabel = Surface().Add<TLabel>(WizardLabelArgs("LicenseLabel2", {36, 224, 413, 13}));

  LicenseMemo->IncTopDecHeight(SetGrowingLabel(*LicenseIntroLabel, WizardText(MessageTable[msgLicenseLabel1])));
  // The lower label grows upwards, into the memo.
  const int grown = SetGrowingLabel(*LicenseQuestionLabel, WizardText(MessageTable[msgLicenseLabel2]));
  LicenseMemo->SetHeight(LicenseMemo->Height() - grown);
  LicenseQuestionLabel->SetTop(LicenseQuestionLabel->Top() - grown);
  if (!Header().LicenseDoc.empty()) LicenseMemo->SetRichText(Header().LicenseDoc);
}

TPageButtons TLicensePage::Buttons() const {
  TPageButtons b;
  b.Next = msgButtonYes;
  b.Cancel = msgButtonNo;
  b.NextIsDefault = false;
  return b;
}

}  // namespace cw
