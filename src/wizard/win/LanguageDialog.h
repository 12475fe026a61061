#pragma once
// The language dialog: at the start of a setup of several languages, the user picks the one the
// run speaks. Its own texts follow the language picked.
#include <cstddef>
#include <string>
#include <vector>

#include "forms/StandardControls.h"
#include "wizard/win/SetupChildForm.h"

namespace cw {

class TSelectLanguageForm : public TSetupChildForm {
public:
  TSelectLanguageForm();
  TLabel* SelectLabel = nullptr;
  TComboBox* LanguageList = nullptr;
  TButton* OKButton = nullptr;
  TButton* CancelButton = nullptr;

private:
  void LanguageListChange();
  void ShowTexts();
};

// Shows the dialog over MessageTable's languages (by their display names) with Index, the
// language chosen by itself, preselected and active. True with OK: Index is the user's choice,
// which is the active language. False with Cancel or the close box.
bool AskForLanguage(size_t& Index);

}  // namespace cw
