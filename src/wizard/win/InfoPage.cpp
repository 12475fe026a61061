#include "wizard/win/InfoPage.h"

#include "wizard/win/WizardForm.h"

namespace cw {

TInfoPage::TInfoPage(const TWizardPageContext& Context, TWizardPage Page)
    : TWizardPageContent(Context), Page(Page) {
  const bool before = Page == wpInfoBefore;
  ClickLabel = Surface().Add<TLabel>(
      WizardLabelArgs(before ? "InfoBeforeClickLabel" : "InfoAfterClickLabel", {36, 8, 413, 13}));
  TRichEditArgs memo;
  memo.Name = before ? "InfoBeforeMemo" : "InfoAfterMemo";
  memo.Bounds = {36, 32, 413, 205};
  Memo = Surface().Add<TRichEditViewer>(memo);
  Memo->IncTopDecHeight(
      SetGrowingLabel(*ClickLabel, MessageTable[before ? msgInfoBeforeClickLabel : msgInfoAfterClickLabel]));
  // The other page's memo stays empty until LoadDocument is called on it from outside.
  if (before && !Document().empty()) LoadDocument();
}

const std::string& TInfoPage::Document() const {
  return Page == wpInfoBefore ? Header().PreInstallDoc : Header().PostInstallDoc;
}

std::string TInfoPage::Caption() const {
  return MessageTable[Page == wpInfoBefore ? msgWizardInfoBefore : msgWizardInfoAfter];
}

std::string TInfoPage::Description() const {
  return MessageTable[Page == wpInfoBefore ? msgInfoBeforeLabel : msgInfoAfterLabel];
}

TPageButtons TInfoPage::Buttons() const {
  TPageButtons b;
  // After the installation there is no way back and nothing left to cancel.
  if (Page == wpInfoAfter) b.BackVisible = b.CancelVisible = false;
  return b;
}

void TInfoPage::ReleaseDocument() {
  if (Page != wpInfoBefore) return;
  Memo->SetText("");
  Memo->SetUseRichEdit(false);
}

}  // namespace cw
