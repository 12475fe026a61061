#include "wizard/win/DirectoryListBox.h"

#include <shellapi.h>

#include <algorithm>
#include <vector>

#include "base/AsciiCase.h"
#include "base/Exceptions.h"
#include "common/PathNames.h"
#include "common/win/FileSystem.h"
#include "common/win/Win32File.h"
#include "forms/StandardControls.h"
#include "wizard/win/DriveComboBox.h"

namespace cw {

namespace {

void ChangeDirectory(const std::string& Dir) {
  if (!SetCurrentDirectoryA(Dir.c_str())) RaiseLastError();
}

// Puts the current directory back when it goes out of scope.
class TKeepCurrentDirectory {
public:
  TKeepCurrentDirectory() : Saved(GetCurrentDir()) {}
  ~TKeepCurrentDirectory() { SetCurrentDirectoryA(Saved.c_str()); }
  const std::string& Dir() const { return Saved; }

private:
  std::string Saved;
};

// Path as a drive letter ('\0' for a UNC path) and its directory, made absolute with the process's
// current directory, which is the same afterwards. A last component that names an existing file
// or holds a wildcard is dropped.
struct TSplitPath {
  char Drive;
  std::string Dir;
};

TSplitPath SplitDirectoryPath(const std::string& Path) {
  TKeepCurrentDirectory keep;
  std::string drivePart = ExtractFileDrive(Path);
  const std::string rest = Path.substr(drivePart.size());
  if (drivePart.empty()) drivePart = ExtractFileDrive(keep.Dir());
  const char drive = drivePart.size() >= 2 && drivePart[1] == ':' ? drivePart[0] : '\0';
  SetCurrentDirectoryA(drivePart.c_str());

  const std::string name = ExtractFileName(rest);
  // The directory part: before the last "\", the root for "\Name", the current one for "Name".
  std::string dir = rest.size() > name.size() + 1 ? rest.substr(0, rest.size() - name.size() - 1)
                    : rest.size() == name.size()  ? GetCurrentDir().substr(drivePart.size())
                                                  : std::string();
  if (dir.empty()) dir.push_back('\\');
  if (!dir.empty()) ChangeDirectory(dir);
  if (!name.empty() && name.find_first_of("*?") == std::string::npos && !FileExistsNotDir(name)) {
    ChangeDirectory(name);
    if (dir != "\\") dir += '\\';
    dir += name;
  }
  if (drive == '\0') dir = drivePart + dir;
  return {drive, dir};
}

// The list box messages that read or change the items (the item height is the font's affair).
bool IsItemMessage(UINT Msg) {
  return Msg >= LB_ADDSTRING && Msg <= LB_MSGMAX && Msg != LB_SETITEMHEIGHT && Msg != LB_GETITEMHEIGHT;
}

}  // namespace

TNewDirectoryListBox::TNewDirectoryListBox(TWinContainer* Parent, const TNewDirectoryListBoxArgs& Args)
    : OnChange(Args.OnChange) {
  Dir = GetCurrentDir();
  CreateWindowHandle(Parent, Args, "LISTBOX",
                     LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL |
                         WS_TABSTOP,
                     WS_EX_CLIENTEDGE);
  SubclassWindow();
  SetColor(clWindow);
  OnFontChanged();
  RebuildList();
}

TNewDirectoryListBox::~TNewDirectoryListBox() {
  if (DriveBox) DriveBox->List = nullptr;
}

int TNewDirectoryListBox::Count() const { return static_cast<int>(SendMessageA(Handle(), LB_GETCOUNT, 0, 0)); }

std::string TNewDirectoryListBox::Item(int Index) const { return ListBoxItemText(Handle(), Index); }

TDirItemKind TNewDirectoryListBox::ItemKind(int Index) const {
  const LRESULT kind = SendMessageA(Handle(), LB_GETITEMDATA, Index, 0);
  return kind == LB_ERR ? dikClosed : static_cast<TDirItemKind>(kind);
}

int TNewDirectoryListBox::ItemIndex() const {
  return static_cast<int>(SendMessageA(Handle(), LB_GETCURSEL, 0, 0));
}

void TNewDirectoryListBox::SetItemIndex(int Index) { SendMessageA(Handle(), LB_SETCURSEL, Index, 0); }

int TNewDirectoryListBox::ItemHeight() const {
  return static_cast<int>(SendMessageA(Handle(), LB_GETITEMHEIGHT, 0, 0));
}

std::string TNewDirectoryListBox::ItemPath(int Index) const {
  if (Index < 0 || Index >= Count()) return {};
  return DirectoryItemPath(Dir, Index, ItemKind(Index), Item(Index));
}

void TNewDirectoryListBox::OpenSelectedItem() {
  const int index = ItemIndex();
  if (index >= 0) SetDirectory(ItemPath(index));
}

// The volume is asked at once (it decides how paths compare); the items are listed when they
// are first needed: when the list is on the screen or something asks about its items. A list
// made on a page that is not shown yet (the wizard's directory page, a dialog being built) thus
// reads its folder only once, however often it is moved before it shows.
void TNewDirectoryListBox::RebuildList() {
  DWORD flags = 0;
  const std::string root = DirectoryRoot(Dir);
  VolumeReadable = !Dir.empty() &&
                   GetVolumeInformationA(root.c_str(), nullptr, 0, nullptr, nullptr, &flags, nullptr, 0);
  if (VolumeReadable) CaseSensitive = (flags & FS_CASE_SENSITIVE) != 0;
  ItemsStale = true;
  if (IsWindowVisible(Handle())) FillList();
}

void TNewDirectoryListBox::FillList() {
  ItemsStale = false;
  SendMessageA(Handle(), WM_SETREDRAW, FALSE, 0);
  SendMessageA(Handle(), LB_RESETCONTENT, 0, 0);
  auto add = [this](const std::string& Text, TDirItemKind Kind) {
    const LRESULT i = SendMessageA(Handle(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Text.c_str()));
    SendMessageA(Handle(), LB_SETITEMDATA, i, Kind);
    return static_cast<int>(i);
  };
  int current = -1;
  if (VolumeReadable) {
    for (const TDirChainItem& item : DirectoryChain(Dir)) current = add(item.Text, item.Kind);

    std::vector<std::string> subdirs;
    WIN32_FIND_DATAA found{};
    const std::string pattern = PathCombine(Dir, "*.*");
    HANDLE find = FindFirstFileA(pattern.c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
      do {
        const std::string name = found.cFileName;
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
            !(found.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) && name != "." && name != "..")
          subdirs.push_back(name);
      } while (FindNextFileA(find, &found));
      FindClose(find);
    }
    std::sort(subdirs.begin(), subdirs.end(),
              [](const std::string& A, const std::string& B) { return lstrcmpiA(A.c_str(), B.c_str()) < 0; });
    for (const std::string& name : subdirs) add(name, dikClosed);
  }
  SendMessageA(Handle(), WM_SETREDRAW, TRUE, 0);
  SetItemIndex(current);
  InvalidateRect(Handle(), nullptr, TRUE);
}

void TNewDirectoryListBox::Changed() {
  if (DirLabel) DirLabel->SetText(Dir);
  if (OnChange) OnChange();
}

void TNewDirectoryListBox::SetDirectory(const std::string& Path) {
  if (Path.empty()) return;
  if (CaseSensitive ? Path == Dir : ComparePaths(Path, Dir) == 0) return;
  const std::string savedDir = Dir;
  const std::string savedCurrent = GetCurrentDir();
  const TSplitPath target = SplitDirectoryPath(Path);
  const bool driveMoved = UpCaseAscii(target.Drive) != UpCaseAscii(Drive());
  try {
    if (driveMoved) {
      InSetDir = true;
      try {
        if (DriveBox) DriveBox->SetDrive(target.Drive);
        else SetDrive(target.Drive);
      } catch (...) {
        InSetDir = false;
        throw;
      }
      InSetDir = false;
    }
    SetCurrentDirectoryA(Dir.c_str());
    ChangeDirectory(target.Dir);
  } catch (...) {
    // Nothing changes: the directory, the process's current directory and the drive box.
    Dir = savedDir;
    SetCurrentDirectoryA(savedCurrent.c_str());
    if (driveMoved && DriveBox) DriveBox->SelectDriveItem(Drive());
    throw;
  }
  Dir = GetCurrentDir();
  RebuildList();
  Changed();
}

void TNewDirectoryListBox::SetDrive(char Letter) {
  if (UpCaseAscii(Letter) == UpCaseAscii(Drive())) return;
  if (Letter != '\0') {
    ChangeDirectory(std::string(1, Letter) + ":");
    Dir = GetCurrentDir();
  }
  if (!InSetDir) {
    RebuildList();
    Changed();
  }
}

// Made at the first drawing: the shell's image list is slow to set up and not needed before.
const TPicturePair& TNewDirectoryListBox::PictureOf(TDirItemKind Kind) {
  if (!PicturesMade) MakePictures();
  return Pictures[Kind];
}

void TNewDirectoryListBox::MakePictures() {
  PicturesMade = true;
  const COLORREF back = ColorToRGB(clWindow);
  HIMAGELIST list = UseShellIcons() ? SmallSystemImageList() : nullptr;
  if (list) {
    auto icon = [](UINT Extra) {
      SHFILEINFOA info{};
      SHGetFileInfoA("c:\\directory", FILE_ATTRIBUTE_DIRECTORY, &info, sizeof info,
                     SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_USEFILEATTRIBUTES | Extra);
      return info.iIcon;
    };
    const int closed = icon(0), open = icon(SHGFI_OPENICON);
    Pictures[dikClosed] = ShellIconPictures(list, closed, back);
    Pictures[dikOpen] = ShellIconPictures(list, open, back);
    Pictures[dikCurrent] = ShellIconPictures(list, open, back);
  } else {
    Pictures[dikClosed] = ResourcePictures("NFC_CLOSEDFOLDER", back);
    Pictures[dikOpen] = ResourcePictures("NFC_OPENFOLDER", back);
    Pictures[dikCurrent] = ResourcePictures("NFC_CURRENTFOLDER", back);
  }
}

bool TNewDirectoryListBox::OnDrawItem(const DRAWITEMSTRUCT& Draw) {
  if (Draw.itemID == static_cast<UINT>(-1)) return true;
  TListItemPainter painter(Draw, FontHandle());
  const int index = painter.Index();
  const TDirItemKind kind = ItemKind(index);
  const TPicturePair& picture = PictureOf(kind);
  // Subdirectories are indented by the directory's level, not by their place in the list.
  const int indent = (picture && kind == dikClosed ? DirectoryLevel(Dir) : index) * 4 + 4;
  painter.Draw(picture, indent, Item(index));
  if (Draw.itemState & ODS_FOCUS) DrawFocusRect(Draw.hDC, &Draw.rcItem);
  return true;
}

void TNewDirectoryListBox::OnFontChanged() {
  if (Handle()) SendMessageA(Handle(), LB_SETITEMHEIGHT, 0, ItemHeightForFont(FontHandle()));
}

LRESULT TNewDirectoryListBox::WndProc(UINT Msg, WPARAM WParam, LPARAM LParam) {
  // Whoever looks at the items, in this program or from outside, sees them listed.
  if (ItemsStale && (IsItemMessage(Msg) || IsWindowVisible(Handle()))) FillList();
  switch (Msg) {
    case WM_LBUTTONDBLCLK: {
      const LRESULT result = TControl::WndProc(Msg, WParam, LParam);
      if (OnDblClick) OnDblClick();
      OpenSelectedItem();
      return result;
    }
    case WM_GETDLGCODE:
      // Enter opens the selected folder instead of pressing the dialog's default button.
      if (LParam && reinterpret_cast<MSG*>(LParam)->message == WM_KEYDOWN &&
          reinterpret_cast<MSG*>(LParam)->wParam == VK_RETURN)
        return DLGC_WANTMESSAGE;
      break;
    case WM_KEYDOWN:
      if (WParam == VK_RETURN) {
        const LRESULT result = TControl::WndProc(Msg, WParam, LParam);
        OpenSelectedItem();
        return result;
      }
      break;
    case WM_SYSCOLORCHANGE:
      if (PicturesMade) MakePictures();
      break;
  }
  return TControl::WndProc(Msg, WParam, LParam);
}

}  // namespace cw
