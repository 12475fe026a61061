/*
 * Asks for a folder with the shell's browser or with a dialog of its own, as Platform.UsingNewGUI
 * decides, and writes the caller's string only on success. In the own dialog a drive choice moves
 * the directory list, whose OnChange copies the folder into the edit box, and OK takes the result
 * from there. The script function SelectDir goes through the same entry point.
 */
#include "wizard/win/FolderBrowser.h"

#include <shlobj.h>

#include "base/Exceptions.h"
#include "common/RunState.h"
#include "common/win/Handles.h"
#include "common/win/WideString.h"
#include "script/ScriptFunctions.h"
#include "setupdata/Messages.h"
#include "wizard/win/WizardForm.h"

namespace cw {

namespace {

// The shell's folder browser, rooted at the desktop, file system folders only. Its wide form: a
// folder of MAX_PATH characters may take several times as many bytes in UTF-8.
bool BrowseWithShell(const std::string& Prompt, std::string& Directory, HWND ParentWindow) {
  // The browser returns an item list allocated by the shell, which has to be freed with the
  // shell's allocator. If that cannot be had, the pointer stays null and the freeing is skipped.
  TComRef<IMalloc> allocator;
  if (FAILED(SHGetMalloc(allocator.Receive()))) allocator.Reset();
  wchar_t displayName[MAX_PATH] = {};
  const std::wstring title = WideString(Prompt);
  BROWSEINFOW info{};
  info.hwndOwner = ParentWindow;
  // The shell writes only the folder's display name here, without its path, and expects room for
  // MAX_PATH characters. The path is taken from the item list.
  info.pszDisplayName = displayName;
  info.lpszTitle = title.c_str();
  info.ulFlags = BIF_RETURNONLYFSDIRS;
  LPITEMIDLIST items = SHBrowseForFolderW(&info);
  if (!items) return false;
  wchar_t path[MAX_PATH] = {};
  // The result is kept instead of returned at once, so that the item list is freed on failure too.
  const bool ok = SHGetPathFromIDListW(items, path) != FALSE;
  if (ok) Directory = NarrowString(path);
  if (allocator) allocator->Free(items);
  return ok;
}

bool BrowseWithForm(const std::string& Prompt, std::string& Directory) {
  TSelDirForm form;
  form.SelectDirectoryLabel->SetText(Prompt);
  try {
    form.DirList->SetDirectory(Directory);
  } catch (const Exception&) {
    // A folder that cannot be shown: the dialog starts at the current directory.
  }
  if (form.ShowModal() != mrOk) return false;
  // Read from the edit box, not from the list, so a folder that was typed is returned as typed.
  Directory = form.DirEdit->Text();
  return true;
}

}  // namespace

bool BrowseForDirectory(const std::string& Prompt, std::string& Directory, HWND ParentWindow) {
  return Platform.UsingNewGUI ? BrowseWithShell(Prompt, Directory, ParentWindow) : BrowseWithForm(Prompt, Directory);
}

void InstallSelectDirFunction() {
  SetScriptFunction("SelectDir", [](TPasCallArgs& A) {
    std::string dir = A[1].GetString();
    // dir starts as the script's current value, and the variable is written back only after a
    // choice. Before the wizard window exists the dialog has no owner.
    const bool chosen = BrowseForDirectory(A[0].GetString(), dir, WizardForm ? WizardForm->Handle() : nullptr);
    if (chosen) A[1].SetString(dir);
    A.Result().SetBoolean(chosen);
  });
}

TSelDirForm::TSelDirForm() {
  CreateChildDialog("TSelDirForm", "SelDirForm", MessageTable[msgSelectDirectory], 257, 233);

  auto label = Placed<TLabelArgs>("SelectDirectoryLabel", {8, 8, 241, 31});
  label.WordWrap = true;
  label.AutoSize = false;
  SelectDirectoryLabel = Add<TLabel>(label);
  DirEdit = Add<TEdit>(Placed<TEditArgs>("DirEdit", {8, 40, 241, 21}));
  auto list = Placed<TNewDirectoryListBoxArgs>("DirList", {8, 64, 241, 97});
  list.OnChange = [this] { DirListChange(); };
  DirList = Add<TNewDirectoryListBox>(list);
  DriveList = Add<TNewDriveComboBox>(Placed<TNewDriveComboBoxArgs>("DriveList", {8, 168, 241, 22}));
  // Needs both controls to exist. From here on a choice in the drive box moves the list.
  DriveList->SetDirList(DirList);
  auto ok = Placed<TButtonArgs>("OKButton", {96, 201, 73, 23});
  ok.Text = MessageTable[msgButtonOK];
  ok.ModalResult = mrOk;
  OKButton = Add<TButton>(ok);
  auto cancel = Placed<TButtonArgs>("CancelButton", {176, 201, 73, 23});
  cancel.Text = MessageTable[msgButtonCancel];
  cancel.ModalResult = mrCancel;
  CancelButton = Add<TButton>(cancel);
  SetDefaultButton(OKButton);
  SetCancelButton(CancelButton);
  // Linking the two raises no OnChange, so the edit box gets its first folder here.
  DirEdit->SetText(DirList->Directory());
  CenterFormOnScreen(*this);
}

void TSelDirForm::DirListChange() { DirEdit->SetText(DirList->Directory()); }

}  // namespace cw
