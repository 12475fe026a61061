/*
 * Small helpers for wizard pages: they scale through the form that runs the page, build label
 * arguments, and set text on labels that grow with it.
 */
#include "wizard/win/WizardPage.h"

#include "wizard/win/WizardForm.h"

namespace cw {

int TWizardPageContent::Scaled(int Design) const { return Context.Form.Scaled(Design); }

TLabelArgs WizardLabelArgs(const std::string& Name, TDesignRect Bounds, bool WordWrap) {
  TLabelArgs a;
  a.Name = Name;
  a.Bounds = Bounds;
  a.WordWrap = WordWrap;
  a.AutoSize = !WordWrap;
  return a;
}

int SetGrowingLabel(TLabel& Label, const std::string& Text) {
  Label.SetText(Text);
  return Label.AdjustHeight();
}

}  // namespace cw
