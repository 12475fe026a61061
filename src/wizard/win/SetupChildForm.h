#pragma once
// TSetupChildForm: the base of every dialog of the run (the wizard, the folder browser, the disk
// prompt). The main window owns it and lends it its palette; while KeepHidden is set the run
// keeps it hidden, also when the application is restored.
#include <string>

#include "forms/Form.h"

namespace cw {

class TSetupChildForm : public TForm {
public:
  bool KeepHidden = false;
  HPALETTE GetPalette() const override;

protected:
  TSetupChildForm() = default;
  // CreateForm with the main window as owner.
  void CreateChildForm(TFormArgs Args);
  // A small dialog of the run: a fixed frame without minimize and maximize boxes, the client
  // size in design pixels, the setup's dialog font (ScaleFormFont).
  void CreateChildDialog(const std::string& ClassName, const std::string& Name, const std::string& Caption,
                         int ClientWidth, int ClientHeight);
};

// Puts the form in the middle of the screen.
void CenterFormOnScreen(TForm& Form);

// The dialog font of the setup data (DialogFontName / DialogFontSize, falling back to the
// default dialog font at 8 pt) and the form's scale from it: the measured height of "0" over the
// standard height (DialogFontStandardHeight when the requested font existed, else 13).
void ScaleFormFont(TForm& Form);

}  // namespace cw
