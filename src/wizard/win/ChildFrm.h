#pragma once
// TSetupChildForm: the base of every dialog of the run (the wizard, the folder browser, the disk
// prompt). The main window owns it and lends it its palette; while KeepHidden is set the run
// keeps it hidden, also when the application is restored.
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
};

// The dialog font of the setup data (DialogFontName / DialogFontSize, falling back to the
// default dialog font at 8 pt) and the form's scale from it: the measured height of "0" over the
// standard height (DialogFontStandardHeight when the requested font existed, else 13).
void ScaleFormFont(TForm& Form);

}  // namespace cw
