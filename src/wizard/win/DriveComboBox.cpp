/*
 * Fills an owner-drawn combo box whose items carry only a drive number; names and pictures are
 * worked out from that number when first needed and cached, with one bit per drive telling what is
 * there. A user's choice runs through OnCommand into SetDrive, which moves the linked directory
 * list and then calls OnChange. Box and list point at each other, so linking, relinking and
 * destruction have to keep both ends in step. Messages about volumes coming or going arrive
 * through a hook on the application and rebuild the list.
 */
#include "wizard/win/DriveComboBox.h"

#include <dbt.h>
#include <shellapi.h>
#include <winnetwk.h>

#include <algorithm>

#include "base/AsciiCase.h"
#include "common/win/FileSystem.h"
#include "common/win/SystemLibrary.h"
#include "forms/Application.h"
#include "wizard/win/DirectoryListBox.h"

namespace cw {

TNewDriveComboBox::TNewDriveComboBox(TWinContainer* Parent, const TNewDriveComboBoxArgs& Args)
    : AutoRefresh(Args.AutoRefresh), OnChange(Args.OnChange) {
  Case = Args.TextCase;
  const std::string current = GetCurrentDir();
  // A current directory on a network share (\\server\share) has no letter; DriveLetter then stays
  // '\0' and no item is selected.
  if (current.size() >= 2 && current[1] == ':') DriveLetter = current[0];
  CreateWindowHandle(Parent, Args, "COMBOBOX", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | WS_VSCROLL | WS_TABSTOP,
                     0);
  SubclassWindow();
  SetColor(clWindow);
  OnFontChanged();
  RebuildList();
  HookId = Application.HookWindow(
      [this](UINT Msg, WPARAM WParam, LPARAM LParam) { OnMainWindowMessage(Msg, WParam, LParam); });
}

TNewDriveComboBox::~TNewDriveComboBox() {
  // The hook's callback captured this, so it must be gone before the object is.
  Application.UnhookWindow(HookId);
  if (List) List->DriveBox = nullptr;
  FreePictures();
}

void TNewDriveComboBox::SetDirList(TNewDirectoryListBox* DirList) {
  if (List) List->DriveBox = nullptr;
  List = DirList;
  if (List) {
    // The new list may still belong to another box. That box must drop its pointer, or two boxes
    // would steer one list and its destructor would later clear a link that is no longer its own.
    if (List->DriveBox && List->DriveBox != this) List->DriveBox->List = nullptr;
    List->DriveBox = this;
  }
}

int TNewDriveComboBox::Count() const { return static_cast<int>(SendMessageA(Handle(), CB_GETCOUNT, 0, 0)); }

int TNewDriveComboBox::ItemDrive(int Index) const {
  return static_cast<int>(SendMessageA(Handle(), CB_GETITEMDATA, Index, 0));
}

int TNewDriveComboBox::ItemIndex() const { return static_cast<int>(SendMessageA(Handle(), CB_GETCURSEL, 0, 0)); }

void TNewDriveComboBox::RebuildList() {
  SendMessageA(Handle(), CB_RESETCONTENT, 0, 0);
  VolumeNamesFetched = 0;
  // Bit 0 stands for A: a mask of binary 1100 adds items with the data 2 and 3, drives C and D.
  const DWORD drives = GetLogicalDrives();
  for (int d = 0; d < 26; ++d)
    if (drives & (1u << d)) SendMessageA(Handle(), CB_ADDSTRING, 0, d);  // no strings: the data is the drive
  const char drive = DriveLetter;
  DriveLetter = '\0';
  // Selects the item directly instead of through SetDrive, so a rebuild neither moves the linked
  // list nor calls OnChange.
  SelectDriveItem(drive);
  DriveLetter = Case == tcUpperCase ? UpCaseAscii(drive) : LowCaseAscii(drive);
}

void TNewDriveComboBox::SelectDriveItem(char Letter) {
  // An index of -1 clears the selection, which is what happens for '\0' and for a drive that is
  // not in the list.
  int index = -1;
  for (int i = 0, n = Count(); Letter != '\0' && i < n; ++i)
    if (ItemDrive(i) == UpCaseAscii(Letter) - 'A') index = i;
  SendMessageA(Handle(), CB_SETCURSEL, index, 0);
}

void TNewDriveComboBox::SetDrive(char Letter) {
  // With nothing selected even the current letter goes on, so a selection cleared after an error
  // can be made again.
  if (ItemIndex() >= 0 && UpCaseAscii(Letter) == UpCaseAscii(DriveLetter)) return;
  const char old = DriveLetter;
  try {
    if (Letter == '\0') {
      DriveLetter = '\0';
      SendMessageA(Handle(), CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    } else {
      DriveLetter = Case == tcUpperCase ? UpCaseAscii(Letter) : LowCaseAscii(Letter);
      SelectDriveItem(Letter);
    }
    if (List) List->SetDrive(DriveLetter);
    if (OnChange) OnChange();
  } catch (...) {
    DriveLetter = old;
    throw;
  }
}

void TNewDriveComboBox::SetTextCase(TNewTextCase Value) {
  Case = Value;
  DriveLetter = Case == tcUpperCase ? UpCaseAscii(DriveLetter) : LowCaseAscii(DriveLetter);
  // Items hold no text; they are drawn from Case, so repainting is enough to change their letters.
  InvalidateRect(Handle(), nullptr, TRUE);
}

void TNewDriveComboBox::OnCommand(int NotifyCode) {
  if (NotifyCode != CBN_SELCHANGE) return;
  // Called before the move, so the handler still reads the old Drive although the box already
  // shows the new item. The index is read afterwards and so respects a selection the handler
  // changed.
  if (OnClick) OnClick();
  const int index = ItemIndex();
  if (index < 0) return;
  try {
    SetDrive(static_cast<char>('A' + ItemDrive(index)));
  } catch (...) {
    // SetDrive has put the old letter back but not the selection; clearing it keeps the box from
    // showing a drive that was not reached.
    SendMessageA(Handle(), CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    throw;
  }
}

const std::string& TNewDriveComboBox::VolumeName(int DriveNumber) {
  const uint32_t bit = 1u << DriveNumber;
  if (VolumeNamesFetched & bit) return DriveVolumeName[DriveNumber];
  const char letter = static_cast<char>('A' + DriveNumber);
  const std::string root = std::string(1, letter) + ":\\";
  std::string name;
  auto label = [&root] {
    char buffer[MAX_PATH + 1] = {};
    // Keeps Windows from putting up its own error box when a drive holds no disk; the old mode is
    // restored right after the call.
    const UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS);
    const BOOL ok = GetVolumeInformationA(root.c_str(), buffer, sizeof buffer, nullptr, nullptr, nullptr, nullptr, 0);
    SetErrorMode(oldMode);
    return ok ? std::string(buffer) : std::string();
  };
  switch (GetDriveTypeA(root.c_str())) {
    // Removable drives keep an empty name, so listing them does not read the medium.
    case DRIVE_REMOVABLE: break;
    case DRIVE_REMOTE: {
      char buffer[MAX_PATH + 1] = {};
      DWORD size = sizeof buffer;
      const std::string local = std::string(1, letter) + ":";
      // A mapped drive shows the share it is connected to, or its volume label when the connection
      // cannot be told.
      name = NetConnectionOf(local.c_str(), buffer, &size) == NO_ERROR ? std::string(buffer) : label();
      break;
    }
    default: name = label();
  }
  std::transform(name.begin(), name.end(), name.begin(), LowCaseAscii);
  DriveVolumeName[DriveNumber] = name;
  // Empty names are marked as fetched too, so a drive that failed is not asked again at each
  // repaint, only after RebuildList clears the mask.
  VolumeNamesFetched |= bit;
  return DriveVolumeName[DriveNumber];
}

std::string TNewDriveComboBox::ItemText(int Index) {
  const int drive = ItemDrive(Index);
  // An index past the end makes ItemDrive return CB_ERR, which is -1, and ends here before it
  // could index the arrays.
  if (drive < 0 || drive > 25) return {};
  const char letter = static_cast<char>((Case == tcUpperCase ? 'A' : 'a') + drive);
  return std::string(1, letter) + ": " + VolumeName(drive);
}

const TPicturePair& TNewDriveComboBox::PictureOf(int DriveNumber) {
  const uint32_t bit = 1u << DriveNumber;
  if (PicturesMade & bit) return DrivePictures[DriveNumber];
  const std::string root = std::string(1, static_cast<char>('A' + DriveNumber)) + ":\\";
  const COLORREF back = ColorToRGB(clWindow);
  HIMAGELIST list = UseShellIcons() ? SmallSystemImageList() : nullptr;
  if (list) {
    SHFILEINFOA info{};
    SHGetFileInfoA(root.c_str(), 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
    DrivePictures[DriveNumber] = ShellIconPictures(list, info.iIcon, back);
  } else {
    // Without a shell image list the drive type picks a bitmap resource; fixed drives and types
    // not listed below keep the hard disk one.
    const char* name = "NFC_HARD";
    switch (GetDriveTypeA(root.c_str())) {
      case DRIVE_REMOVABLE: name = "NFC_FLOPPY"; break;
      case DRIVE_REMOTE: name = "NFC_NETWORK"; break;
      case DRIVE_CDROM: name = "NFC_CDROM"; break;
      case DRIVE_RAMDISK: name = "NFC_RAM"; break;
    }
    DrivePictures[DriveNumber] = ResourcePictures(name, back);
  }
  PicturesMade |= bit;
  return DrivePictures[DriveNumber];
}

void TNewDriveComboBox::FreePictures() {
  for (TPicturePair& p : DrivePictures) p.Reset();
  // The mask must go with the pictures, or PictureOf would hand out emptied pairs.
  PicturesMade = 0;
}

void TNewDriveComboBox::Refresh() {
  FreePictures();
  RebuildList();
  InvalidateRect(Handle(), nullptr, TRUE);
}

bool TNewDriveComboBox::OnDrawItem(const DRAWITEMSTRUCT& Item) {
  // Windows sends -1 when there is no item to draw, as for a closed box without a selection.
  if (Item.itemID == static_cast<UINT>(-1)) return true;
  TListItemPainter painter(Item, FontHandle());
  const int drive = ItemDrive(painter.Index());
  if (drive < 0 || drive > 25) return true;
  const std::string text = ItemText(painter.Index());
  painter.Draw(PictureOf(drive), 4, text);
  return true;
}

void TNewDriveComboBox::OnFontChanged() {
  if (!Handle()) return;
  const int height = ItemHeightForFont(FontHandle());
  SendMessageA(Handle(), CB_SETITEMHEIGHT, 0, height);
  SendMessageA(Handle(), CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), height + 2);  // the closed box
}

LRESULT TNewDriveComboBox::WndProc(UINT Msg, WPARAM WParam, LPARAM LParam) {
  // The pictures were made against the window colour, so a new colour scheme needs new ones.
  if (Msg == WM_SYSCOLORCHANGE) FreePictures();
  return TControl::WndProc(Msg, WParam, LParam);
}

void TNewDriveComboBox::OnMainWindowMessage(UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (Msg != WM_DEVICECHANGE || !AutoRefresh || !LParam) return;
  if (WParam != DBT_DEVICEARRIVAL && WParam != DBT_DEVICEREMOVECOMPLETE) return;
  if (reinterpret_cast<const DEV_BROADCAST_HDR*>(LParam)->dbch_devicetype != DBT_DEVTYP_VOLUME) return;
  const char drive = DriveLetter;
  Refresh();
  // SetDrive returns at once for the letter it already has. Clearing it first forces the linked
  // list to be moved and OnChange to run even though the drive is the same.
  DriveLetter = '\0';
  SetDrive(drive);
}

}  // namespace cw
