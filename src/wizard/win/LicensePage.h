#pragma once
// The licence: the text in a rich viewer; the page's Yes and No buttons are the answer, and
// Enter accepts nothing. Skipped when the setup has no licence.
#include "wizard/win/RichEditViewer.h"
#include "wizard/win/WizardPage.h"

namespace cw {

class TLicensePage : public TWizardPageContent {
public:
  explicit TLicensePage(const TWizardPageContext& Context);
  int ID() const override { return wpLicense; }
  std::string Caption() const override { return MessageTable[msgWizardLicense]; }
  std::string Description() const override { return MessageTable[msgLicenseLabel]; }
  bool SkippedByRule() override { return Header().LicenseDoc.empty(); }
  TPageButtons Buttons() const override;
  TControl* FocusControl() override { return LicenseMemo; }
  // The licence cannot be seen again: the memo is emptied and returns to plain mode.
  void ReleaseDocument() override {
    LicenseMemo->SetText("");
    LicenseMemo->SetUseRichEdit(false);
  }

  // The labels' windows are named "LicenseLabel1" and "LicenseLabel2", as the test kit finds them.
  TLabel* LicenseIntroLabel = nullptr;
  TRichEditViewer* LicenseMemo = nullptr;
  TLabel* LicenseQuestionLabel = nullptr;
};

}  // namespace cw
