/*
 * Shows the licence between two labels whose heights depend on their messages. The constructor
 * sizes both labels and takes the space they need from the memo between them, then loads the
 * licence if there is one.
 */
#include "wizard/win/LicensePage.h"

#include "wizard/win/WizardForm.h"

namespace cw {

TLicensePage::TLicensePage(const TWizardPageContext& Context) : TWizardPageContent(Context) {
  LicenseLabel1 = Surface().Add<TLabel>(WizardLabelArgs("LicenseLabel1", {36, 8, 413, 13}));
  TRichEditArgs memo;
  memo.Name = "LicenseMemo";
  memo.Bounds = {36, 32, 413, 181};
  LicenseMemo = Surface().Add<TRichEditViewer>(memo);
  LicenseLabel2 = Surface().Add<TLabel>(WizardLabelArgs("LicenseLabel2", {36, 224, 413, 13}));

  LicenseMemo->IncTopDecHeight(SetGrowingLabel(*LicenseLabel1, ExpandWizardText(MessageTable[msgLicenseLabel1])));
  // The lower label grows upwards, into the memo.
  const int grown = SetGrowingLabel(*LicenseLabel2, ExpandWizardText(MessageTable[msgLicenseLabel2]));
  // If the label grew by 13, the memo loses 13 at its bottom and the label's top goes from 224 to
  // 211, so its lower edge stays put.
  LicenseMemo->SetHeight(LicenseMemo->Height() - grown);
  LicenseLabel2->SetTop(LicenseLabel2->Top() - grown);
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
