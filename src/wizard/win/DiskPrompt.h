#pragma once
// The disk prompt: asks the user for the folder that holds the next slice file and closes with
// OK only when the file is there; Cancel asks the exit question first.
#include <cstdint>
#include <string>

#include "forms/LayoutControls.h"
#include "forms/StandardControls.h"
#include "wizard/win/SetupChildForm.h"

namespace cw {

class TNewDiskForm : public TSetupChildForm {
public:
  TNewDiskForm();
  std::string FileName;  // the slice file that must be found
  TPaintBox* DiskPaintBox = nullptr;
  TLabel* SelectDiskLabel = nullptr;
  TLabel* PathLabel = nullptr;
  TEdit* PathEdit = nullptr;
  TButton* BrowseButton = nullptr;
  TButton* OKButton = nullptr;
  TButton* CancelButton = nullptr;

  // The folder the user typed, without surrounding blanks, and the slice's full name in it.
  std::string ChosenFolder() const;
  std::string ChosenFile() const;

protected:
  bool CloseQuery() override;

private:
  void DiskPaintBoxPaint(HDC DC, const RECT& Client);
  void BrowseButtonClick();
  TBitmapHandle DiskImage;
};

// Shows the prompt for disk DiskNumber. True when the user chose a folder holding FileName; Path
// (the folder proposed on entry) is then that folder, ending in a backslash.
bool PromptForDisk(int DiskNumber, const std::string& FileName, std::string& Path);

// Process-wide: asked before the prompt gives up on Cancel or its close box; none = always
// allowed. The main window sets it once, as the prompt is shown from deep inside the file copy.
extern bool (*ConfirmDiskPromptCancel)();

// Lets the slice search ask the user through PromptForDisk when a slice is nowhere to be found.
void UseDiskPrompt(bool (*ConfirmCancel)());

}  // namespace cw
