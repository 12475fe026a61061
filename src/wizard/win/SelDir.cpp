/*
 * Lets the user pick a folder in a modal dialog and offers this to scripts as SelectDir. With
 * UsingNewGUI the shell's browser does the work, otherwise TSelDirForm does; both write the
 * Directory argument only when a folder was chosen. In the form the drive box is tied to the
 * folder list, each change of the list is copied into the edit, and the edit's text is the result.
 */
#include "wizard/win/SelDir.h"

#include <shlobj.h>

#include "base/Exceptions.h"
#include "common/RunState.h"
#include "script/ScriptFunctions.h"
#include "setupdata/Messages.h"
#include "wizard/win/WizardForm.h"

namespace cw {

namespace {

// The shell's folder browser, rooted at the desktop, file system folders only.
bool BrowseWithShell(const std::string& Prompt, std::string& Directory, HWND ParentWindow) {
  // The shell allocates the item list it returns and leaves the freeing to the caller, who needs
  // this allocator for it.
  IMalloc* allocator = nullptr;
  if (FAILED(SHGetMalloc(&allocator))) allocator = nullptr;
  char displayName[MAX_PATH] = {};
  BROWSEINFOA info{};
  info.hwndOwner = ParentWindow;
  info.pszDisplayName = displayName;
  info.lpszTitle = Prompt.c_str();
  info.ulFlags = BIF_RETURNONLYFSDIRS;
  LPITEMIDLIST items = SHBrowseForFolderA(&info);
  // A null list means the user cancelled; Directory keeps its value.
  if (!items) {
    if (allocator) allocator->Release();
    return false;
  }
  char path[MAX_PATH] = {};
  // An item without a file system path fails here, and the caller sees the same result as after
  // Cancel.
  const bool ok = SHGetPathFromIDListA(items, path) != FALSE;
  if (ok) Directory = path;
  if (allocator) {
    allocator->Free(items);
    allocator->Release();
  }
  return ok;
}

// Directory is the starting folder on entry and the answer after OK. The answer is read from the
// edit, so a typed path counts as well as a picked one.
bool BrowseWithForm(const std::string& Prompt, std::string& Directory) {
  TSelDirForm form;
  form.SelectDirectoryLabel->SetText(Prompt);
  try {
    form.DirList->SetDirectory(Directory);
  } catch (const Exception&) {
    // A folder that cannot be shown: the dialog starts at the current directory.
  }
  if (form.ShowModal() != mrOk) return false;
  Directory = form.DirEdit->Text();
  return true;
}

template <typename TArgs>
TArgs Placed(const std::string& Name, TDesignRect Bounds) {
  TArgs a;
  a.Name = Name;
  a.Bounds = Bounds;
  return a;
}

}  // namespace

bool BrowseForDirectory(const std::string& Prompt, std::string& Directory, HWND ParentWindow) {
  return UsingNewGUI ? BrowseWithShell(Prompt, Directory, ParentWindow) : BrowseWithForm(Prompt, Directory);
}

void InstallSelectDirFunction() {
  SetScriptFunction("SelectDir", [](TPasCallArgs& A) {
    std::string dir = A[1].GetString();
    // The second argument goes in as the starting folder, which only the form uses, and is written
    // back only after a choice. Without a wizard the dialog has no owner window.
    const bool chosen = BrowseForDirectory(A[0].GetString(), dir, WizardForm ? WizardForm->Handle() : nullptr);
    if (chosen) A[1].SetString(dir);
    A.Result().SetBoolean(chosen);
  });
}

// Centres on the primary screen by the window's outer size: a window 300 wide on a screen 800 wide
// gets its left edge at 250.
void CenterFormOnScreen(TForm& Form) {
  RECT r{};
  GetWindowRect(Form.Handle(), &r);
  const int w = r.right - r.left, h = r.bottom - r.top;
  SetWindowPos(Form.Handle(), nullptr, (GetSystemMetrics(SM_CXSCREEN) - w) / 2,
               (GetSystemMetrics(SM_CYSCREEN) - h) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

TSelDirForm::TSelDirForm() {
  TFormArgs args;
  args.ClassName = "TSelDirForm";
  args.Name = "SelDirForm";
  args.Caption = MessageTable[msgSelectDirectory];
  args.BorderStyle = bsDialog;
  args.MinimizeBox = args.MaximizeBox = false;
  args.ClientWidth = 257;
  args.ClientHeight = 233;
  CreateChildForm(args);
  ScaleFormFont(*this);

  auto label = Placed<TLabelArgs>("SelectDirectoryLabel", {8, 8, 241, 31});
  label.WordWrap = true;
  label.AutoSize = false;
  SelectDirectoryLabel = Add<TLabel>(label);
  DirEdit = Add<TEdit>(Placed<TEditArgs>("DirEdit", {8, 40, 241, 21}));
  auto list = Placed<TNewDirectoryListBoxArgs>("DirList", {8, 64, 241, 97});
  list.OnChange = [this] { DirListChange(); };
  DirList = Add<TNewDirectoryListBox>(list);
  DriveList = Add<TNewDriveComboBox>(Placed<TNewDriveComboBoxArgs>("DriveList", {8, 168, 241, 22}));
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
  // Without this first copy, pressing OK before any change in the list would return an empty text.
  DirEdit->SetText(DirList->Directory());
  CenterFormOnScreen(*this);
}

// Picking a folder replaces whatever was typed in the edit.
void TSelDirForm::DirListChange() { DirEdit->SetText(DirList->Directory()); }

}  // namespace cw
