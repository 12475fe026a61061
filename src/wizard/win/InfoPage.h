#pragma once
// The information pages: the text shown before the installation (loaded at once, the page
// skipped without it) and after it (loaded by the main window when the installation is done;
// the main window goes there only when there is one, so that page has no rule of its own and
// only the script can skip it).
#include "wizard/win/RichEditViewer.h"
#include "wizard/win/WizardPage.h"

namespace cw {

class TInfoPage : public TWizardPageContent {
public:
  // Page is wpInfoBefore or wpInfoAfter.
  TInfoPage(const TWizardPageContext& Context, TWizardPage Page);
  int ID() const override { return Page; }
  std::string Caption() const override;
  std::string Description() const override;
  bool SkippedByRule() override { return Page == wpInfoBefore && Document().empty(); }
  TPageButtons Buttons() const override;
  TControl* FocusControl() override { return Memo; }
  void ReleaseDocument() override;
  void LoadDocument() { Memo->SetRichText(Document()); }

  TLabel* ClickLabel = nullptr;  // InfoBeforeClickLabel / InfoAfterClickLabel
  TRichEditViewer* Memo = nullptr;  // InfoBeforeMemo / InfoAfterMemo

private:
  const std::string& Document() const;
  TWizardPage Page;
};

}  // namespace cw
