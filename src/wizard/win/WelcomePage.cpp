#include "wizard/win/WelcomePage.h"

#include "wizard/win/WizardForm.h"

namespace cw {

TWelcomePage::TWelcomePage(const TWizardPageContext& Context) : TWizardPageContent(Context) {
  WelcomeLabel1 = Surface().Add<TLabel>(WizardLabelArgs("WelcomeLabel1", {184, 16, 289, 53}));
  WelcomeLabel2 = Surface().Add<TLabel>(WizardLabelArgs("WelcomeLabel2", {184, 76, 289, 233}));
  TFontSpec title = WelcomeLabel1->FontSpec();
  const TWindowFontSettings& fonts = Data().WindowFontSettings;
  ApplyFontSetting(title, fonts.WelcomeFontName, fonts.WelcomeFontSize, "Arial", 12);
  title.Bold = true;
  WelcomeLabel1->SetFont(title);
  SetGrowingLabel(*WelcomeLabel1, ExpandWizardText(MessageTable[msgWelcomeLabel1]) + "\r\n");
  // The greeting starts right below the title, wherever that ends.
  const int bottom = WelcomeLabel2->Top() + WelcomeLabel2->Height();
  const int top = WelcomeLabel1->Top() + WelcomeLabel1->Height();
  WelcomeLabel2->SetBounds(WelcomeLabel2->Left(), top, WelcomeLabel2->Width(), std::max(0, bottom - top));
  // It reaches the bottom of the page: a text longer than that ends in "...".
  WelcomeLabel2->SetTextWithin(ExpandWizardText(MessageTable[msgWelcomeLabel2]) + "\r\n\r\n" +
                               MessageTable[msgClickNextModern]);
}

TPageButtons TWelcomePage::Buttons() const {
  TPageButtons b;
  b.BackVisible = false;
  return b;
}

TControl* TWelcomePage::FocusControl() { return Form().NextButton; }

}  // namespace cw
