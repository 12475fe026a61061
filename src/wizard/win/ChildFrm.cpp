#include "wizard/win/ChildFrm.h"

#include "common/RunState.h"
#include "forms/Application.h"
#include "main/MainForm.h"

namespace cw {

HPALETTE TSetupChildForm::GetPalette() const {
  return MainForm ? MainForm->GradientPalette.Get() : nullptr;
}

void TSetupChildForm::CreateChildForm(TFormArgs Args) {
  Args.Owner = MainForm ? MainForm->Handle() : Application.Handle();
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
  Form.SetTextScale(TextHeightOf(Form.FontHandle()), standard);
}

}  // namespace cw
