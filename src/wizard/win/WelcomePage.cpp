/*
 * Fills the page from the top down: the title takes the height its text needs, and the greeting
 * gets what is left. The title's font is therefore settled before its text is set and measured.
 */
#include "wizard/win/WelcomePage.h"

#include "wizard/win/WizardForm.h"

namespace cw {

TWelcomePage::TWelcomePage(const TWizardPageContext& Context) : TWizardPageContent(Context) {
  WelcomeTitleLabel = Surface().Add<TLabel>(WizardLabelArgs("WelcomeLabel1", {184, 16, 289, 53}));
  WelcomeTextLabel = Surface().Add<TLabel>(WizardLabelArgs("WelcomeLabel2", {184, 76, 289, 233}));
  TFontSpec title = WelcomeTitleLabel->FontSpec();
  const TWindowFontSettings& fonts = Data().WindowFontSettings;
  ApplyFontSetting(title, fonts.WelcomeFontName, fonts.WelcomeFontSize, "Arial", 12);
  title.Bold = true;
  WelcomeTitleLabel->SetFont(title);
  SetGrowingLabel(*WelcomeTitleLabel, WizardText(MessageTable[msgWelcomeLabel1]) + "\r\n");
  // The greeting starts right below the title, wherever that ends.
  const int bottom = WelcomeTextLabel->Top() + WelcomeTextLabel->Height();
  const int top = WelcomeTitleLabel->Top() + WelcomeTitleLabel->Height();
  // If the title grows to 80 at a scale of 1, the greeting runs from 96 to its old bottom at 309,
  // a height of 213. A title reaching past that bottom leaves 0, not a negative height.
  WelcomeTextLabel->SetBounds(WelcomeTextLabel->Left(), top, WelcomeTextLabel->Width(), std::max(0, bottom - top));
  // It reaches the bottom of the page: a text longer than that ends in "...".
  WelcomeTextLabel->SetTextWithin(WizardText(MessageTable[msgWelcomeLabel2]) + "\r\n\r\n" +
                               MessageTable[msgClickNextModern]);
}

TPageButtons TWelcomePage::Buttons() const {
  TPageButtons b;
  b.BackVisible = false;
  return b;
}

// The frame's buttons are made before the pages, so NextButton is there to be focused.
TControl* TWelcomePage::FocusControl() { return Form().NextButton; }

}  // namespace cw
