/*
 * Lets the search for slice files ask the user where the next one is. UseDiskPrompt installs
 * AskForSlice as the NewDiskPrompt hook; AskForSlice hands the proposed folder to PromptForDisk,
 * which fills the form, runs it modally and returns the folder through the same string. CloseQuery
 * is the gate: with OK the form closes only if the file exists in the folder typed, so
 * PromptForDisk does not check again after mrOk.
 */
#include "wizard/win/DiskPrompt.h"

#include "base/Exceptions.h"
#include "common/PathNames.h"
#include "common/win/FsRedirection.h"
#include "common/win/MsgBox.h"
#include "install/FileExtract.h"
#include "setupdata/Messages.h"
#include "wizard/win/FolderBrowser.h"
#include "wizard/win/ListPictures.h"

namespace cw {

bool (*ConfirmDiskPromptCancel)() = nullptr;

namespace {

constexpr COLORREF DiskImageTransparent = RGB(0, 0, 255);

// When the buffer is too small, GetFullPathNameA returns the size it needs instead of the length
// written, so n must be below the buffer size to count as success. On either failure the name
// comes back as given.
std::string FullPathName(const std::string& Name) {
  char buffer[MAX_PATH] = {};
  char* filePart = nullptr;
  const DWORD n = GetFullPathNameA(Name.c_str(), sizeof buffer, buffer, &filePart);
  return n > 0 && n < sizeof buffer ? std::string(buffer, n) : Name;
}

// A folder that happens to bear the slice's name does not count as the file.
bool FileExists(const std::string& Name) {
  const DWORD attr = GetFileAttributesA(Name.c_str());
  return attr != INVALID_FILE_ATTRIBUTES && !(attr & FILE_ATTRIBUTE_DIRECTORY);
}

bool AskForSlice(int32_t SliceNumber, const std::string& SliceName, const std::string& InitialPath,
                 std::string& Path) {
  // Unattended nobody can insert a disk: the missing slice fails the installation.
  if (BoxesAnsweredUnattended()) throw Exception(FormatMsg1(msgSourceDoesntExist, AddBackslash(InitialPath) + SliceName));
  // PromptForDisk reads Path as its proposal, so it is filled before the call.
  Path = InitialPath;
  return PromptForDisk(SliceNumber, SliceName, Path);
}

}  // namespace

TNewDiskForm::TNewDiskForm() {
  CreateChildDialog("TNewDiskForm", "NewDiskForm", MessageTable[msgChangeDiskTitle], 377, 169);

  // If the resource does not load, the handle stays empty and the paint handler draws the
  // background alone.
  DiskImage.Reset(static_cast<HBITMAP>(
      LoadImageA(GetModuleHandleA(nullptr), "DISKIMAGE", IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
  auto paint = Placed<TPaintBoxArgs>("DiskPaintBox", {8, 8, 48, 48});
  paint.OnPaint = [this](HDC DC, const RECT& Client) { DiskPaintBoxPaint(DC, Client); };
  DiskPaintBox = Add<TPaintBox>(paint);
  auto select = Placed<TLabelArgs>("SelectDiskLabel", {72, 8, 297, 72});
  select.WordWrap = true;
  select.AutoSize = false;
  SelectDiskLabel = Add<TLabel>(select);
  PathLabel = Add<TLabel>(Placed<TLabelArgs>("PathLabel", {8, 80, 0, 0}, MessageTable[msgPathLabel]));
  PathEdit = Add<TEdit>(Placed<TEditArgs>("PathEdit", {8, 96, 281, 21}));
  auto browse = Placed<TButtonArgs>("BrowseButton", {296, 95, 73, 23}, MessageTable[msgButtonBrowse]);
  browse.OnClick = [this] { BrowseButtonClick(); };
  BrowseButton = Add<TButton>(browse);
  auto ok = Placed<TButtonArgs>("OKButton", {216, 137, 73, 23}, MessageTable[msgButtonOK]);
  ok.ModalResult = mrOk;
  OKButton = Add<TButton>(ok);
  auto cancel = Placed<TButtonArgs>("CancelButton", {296, 137, 73, 23}, MessageTable[msgButtonCancel]);
  cancel.ModalResult = mrCancel;
  CancelButton = Add<TButton>(cancel);
  SetDefaultButton(OKButton);
  SetCancelButton(CancelButton);
  CenterFormOnScreen(*this);
}

std::string TNewDiskForm::ChosenFolder() const { return Trim(PathEdit->Text()); }

// Making the name absolute resolves a relative folder against the current directory and folds dot
// parts: D:\disks\..\setup with data-2.bin becomes D:\setup\data-2.bin.
std::string TNewDiskForm::ChosenFile() const { return FullPathName(AddBackslash(ChosenFolder()) + FileName); }

void TNewDiskForm::DiskPaintBoxPaint(HDC DC, const RECT& Client) {
  FillRect(DC, &Client, ColorBrush());
  if (!DiskImage) return;
  BITMAP info{};
  GetObjectA(DiskImage.Get(), sizeof info, &info);
  // The drawn size is the smaller of bitmap and box in each direction: a 64 by 32 bitmap in a 48
  // by 48 box is drawn 48 by 32.
  DrawTransparentBitmap(DC, 0, 0, DiskImage.Get(), std::min<int>(info.bmWidth, Client.right),
                        std::min<int>(info.bmHeight, Client.bottom), DiskImageTransparent);
}

void TNewDiskForm::BrowseButtonClick() {
  std::string dir = Trim(PathEdit->Text());
  // dir is both the starting folder and the result. The edit is rewritten only after a choice, so
  // a cancelled browse keeps the typed text.
  if (BrowseForDirectory(MessageTable[msgSelectDirectoryLabel], dir, Handle())) PathEdit->SetText(dir);
}

bool TNewDiskForm::CloseQuery() {
  if (ModalResult == mrOk) {
    const std::string file = ChosenFile();
    if (FileExists(file)) return true;
    // The folder named is taken from the full path, so a relative entry shows the user where the
    // file was really looked for.
    MsgBox(FormatMsg(msgFileNotInDir2, {FileName, RemoveBackslashUnlessRoot(ExtractFilePath(file))}), "",
           mbError, MB_OK);
    return false;
  }
  if (ModalResult == mrCancel) return !ConfirmDiskPromptCancel || ConfirmDiskPromptCancel();
  return true;
}

bool PromptForDisk(int DiskNumber, const std::string& FileName, std::string& Path) {
  // Asked for in the middle of a file's copy, which may have redirection off: the dialog and its
  // folder browser load DLLs, and the slices are files of this 32-bit program's own view.
  TFsRedirection ownFiles(TView::Bits32);
  TNewDiskForm form;
  // Must be set before ShowModal, because CloseQuery builds the name it looks for from it.
  form.FileName = FileName;
  form.SelectDiskLabel->SetText(FormatMsg(msgSelectDiskLabel2, {std::to_string(DiskNumber)}));
  form.PathEdit->SetText(Path);
  MessageBeep(0);
  // Path is not touched on this way out, so the caller keeps its proposal.
  if (form.ShowModal() != mrOk) return false;
  // The folder as it was checked: without the blanks around what was typed.
  Path = ExtractFilePath(form.ChosenFile());
  return true;
}

void UseDiskPrompt(bool (*ConfirmCancel)()) {
  ConfirmDiskPromptCancel = ConfirmCancel;
  NewDiskPrompt = AskForSlice;
}

}  // namespace cw
