#pragma once
// Asking the user for a folder: the shell's folder browser with the new shell, otherwise our own
// dialog TSelDirForm (an edit box over a directory list and a drive box).
#include <windows.h>

#include <string>

#include "forms/StandardControls.h"
#include "wizard/win/DirectoryListBox.h"
#include "wizard/win/DriveComboBox.h"
#include "wizard/win/SetupChildForm.h"

namespace cw {

// True when the user chose a folder, which is then in Directory; false leaves it as it was.
bool BrowseForDirectory(const std::string& Prompt, std::string& Directory, HWND ParentWindow);

// The script's SelectDir(Prompt, var Directory): BrowseForDirectory over the wizard's window.
void InstallSelectDirFunction();

class TSelDirForm : public TSetupChildForm {
public:
  TSelDirForm();
  TLabel* SelectDirectoryLabel = nullptr;
  TEdit* DirEdit = nullptr;
  TNewDirectoryListBox* DirList = nullptr;
  TNewDriveComboBox* DriveList = nullptr;
  TButton* OKButton = nullptr;
  TButton* CancelButton = nullptr;

private:
  void DirListChange();
};

}  // namespace cw
