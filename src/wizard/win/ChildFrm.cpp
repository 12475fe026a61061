#include "wizard/win/ChildFrm.h"

#include "common/RunState.h"
#include "forms/Application.h"

namespace cw {

// The application's main form is the run's main window.
HPALETTE TSetupChildForm::GetPalette() const {
  const TForm* main = Application.MainForm();
  // The test against this matters when the main form is itself of this class: the call would
  // otherwise recurse without end.
  return main && main != this ? main->GetPalette() : nullptr;
}

void TSetupChildForm::CreateChildForm(TFormArgs Args) {
  const TForm* main = Application.MainForm();
  Args.Owner = main ? main->Handle() : Application.Handle();
  CreateForm(Args);
}

void ScaleFormFont(TForm& Form) {
  const TWindowFontSettings& settings = SetupData.WindowFontSettings;
  TFontSpec font = Form.FontSpec();
  const bool requested = ApplyFontSetting(font, settings.DialogFontName, settings.DialogFontSize,
                                          DefaultDialogFontName(), 8);
  Form.SetFont(font);
  int standard = requested ? settings.DialogFontStandardHeight : StandardDesignTextHeight;
  // A standard height of 0 or less in the data would divide by zero; the design height serves.
  if (standard <= 0) standard = StandardDesignTextHeight;
  // The font must be set before this, since the scale is measured from it.
  Form.SetTextScale(TextHeightOf(Form.FontHandle()), standard);
}

}  // namespace cw
