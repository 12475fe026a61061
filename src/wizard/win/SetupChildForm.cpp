/*
 * Ties the run's dialogs to the application's main form, which gives them owner and palette, and
 * sets their font and scale. The window must exist before ScaleFormFont or CenterFormOnScreen is
 * called; a form made with CreateChildForm alone has to call ScaleFormFont itself.
 */
#include "wizard/win/SetupChildForm.h"

#include "common/RunState.h"
#include "forms/Application.h"

namespace cw {

// The application's main form is the run's main window.
HPALETTE TSetupChildForm::GetPalette() const {
  const TForm* main = Application.MainForm();
  // Without the test against this, a child form that is itself the main form would call itself
  // without end.
  return main && main != this ? main->GetPalette() : nullptr;
}

void TSetupChildForm::CreateChildForm(TFormArgs Args) {
  const TForm* main = Application.MainForm();
  Args.Owner = main ? main->Handle() : Application.Handle();
  CreateForm(Args);
}

void TSetupChildForm::CreateChildDialog(const std::string& ClassName, const std::string& Name,
                                        const std::string& Caption, int ClientWidth, int ClientHeight) {
  TFormArgs args;
  args.ClassName = ClassName;
  args.Name = Name;
  args.Caption = Caption;
  args.BorderStyle = bsDialog;
  args.MinimizeBox = args.MaximizeBox = false;
  args.ClientWidth = ClientWidth;
  args.ClientHeight = ClientHeight;
  CreateChildForm(args);
  ScaleFormFont(*this);
}

void CenterFormOnScreen(TForm& Form) {
  RECT r{};
  GetWindowRect(Form.Handle(), &r);
  // The size is that of the whole window, frame included: 600 pixels on a screen 1920 wide gives a
  // left edge of 660.
  const int w = r.right - r.left, h = r.bottom - r.top;
  SetWindowPos(Form.Handle(), nullptr, (GetSystemMetrics(SM_CXSCREEN) - w) / 2,
               (GetSystemMetrics(SM_CYSCREEN) - h) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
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
  // Measured after SetFont, so the new font counts. A text height of 16 over 13 turns 75 design
  // pixels into about 92.
  Form.SetTextScale(TextHeightOf(Form.FontHandle()), standard);
}

}  // namespace cw
