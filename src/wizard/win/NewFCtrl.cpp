/*
 * Implements an owner-drawn folder list, a drive combo box and a label that shortens paths to its
 * width. The list and the combo box point at each other: a drive picked in the box moves the list
 * through SetDrive, and a path given to the list moves the box first when the drive differs. Both
 * follow the process's current directory, which the list changes as it moves. Folder items, volume
 * names and pictures are read when first needed and then cached; the pictures have the background
 * colours painted in, so a system colour change discards or remakes them.
 */
#include "wizard/win/NewFCtrl.h"

#include <commctrl.h>
#include <dbt.h>
#include <objbase.h>
#include <shellapi.h>
#include <winnetwk.h>

#include <algorithm>
#include <vector>

#include "base/AsciiCase.h"
#include "base/Exceptions.h"
#include "common/PathFunc.h"
#include "common/RunState.h"
#include "common/win/ComUse.h"
#include "common/win/SystemLibrary.h"
#include "common/win/Win32File.h"
#include "forms/Application.h"
#include "forms/StdCtrls.h"

namespace cw {

namespace {

constexpr int MinItemHeight = 16;
constexpr int NoPictureWidth = 16;

// COM for the shell's icons, taken once for the whole program (it ends with the program).
struct TShellIconState {
  bool Use = false;
  TShellIconState() { Use = UsingNewGUI && TryUseCom(); }
};

// The returned list belongs to the system and is shared, so it must not be destroyed. With
// SHGFI_USEFILEATTRIBUTES the shell works from the given attributes and does not look for a file.
HIMAGELIST SmallSystemImageList() {
  SHFILEINFOA info{};
  return reinterpret_cast<HIMAGELIST>(SHGetFileInfoA(
      "", 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_USEFILEATTRIBUTES));
}


// Gives an empty string when the directory can't be read or doesn't fit the buffer.
std::string CurrentDirectory() {
  char buffer[MAX_PATH + 1] = {};
  const DWORD n = GetCurrentDirectoryA(sizeof buffer, buffer);
  return n > 0 && n < sizeof buffer ? std::string(buffer, n) : std::string();
}

void ChangeDirectory(const std::string& Dir) {
  if (!SetCurrentDirectoryA(Dir.c_str())) RaiseLastError();
}

// Puts the current directory back when it goes out of scope.
class TKeepCurrentDirectory {
public:
  TKeepCurrentDirectory() : Saved(CurrentDirectory()) {}
  // A failure is ignored here, because this also runs while an exception from ChangeDirectory is
  // passing through.
  ~TKeepCurrentDirectory() { SetCurrentDirectoryA(Saved.c_str()); }
  const std::string& Dir() const { return Saved; }

private:
  std::string Saved;
};

bool IsExistingFile(const std::string& Name) {
  const DWORD attr = GetFileAttributesA(Name.c_str());
  return attr != INVALID_FILE_ATTRIBUTES && !(attr & FILE_ATTRIBUTE_DIRECTORY);
}

// Path as a drive letter ('\0' for a UNC path) and its directory, made absolute with the process's
// current directory, which is the same afterwards. A last component that names an existing file
// or holds a wildcard is dropped.
struct TSplitPath {
  char Drive;
  std::string Dir;
};

// Resolves the path by actually changing into it, so a folder that can't be entered raises an
// error here. For "C:\Data\New" the drive part is "C:", the rest "\Data\New" and the name "New";
// dir starts as "\Data", and once "New" has been entered it becomes "\Data\New", returned with
// drive 'C'.
TSplitPath SplitDirectoryPath(const std::string& Path) {
  TKeepCurrentDirectory keep;
  std::string drivePart = ExtractFileDrive(Path);
  const std::string rest = Path.substr(drivePart.size());
  if (drivePart.empty()) drivePart = ExtractFileDrive(keep.Dir());
  const char drive = drivePart.size() >= 2 && drivePart[1] == ':' ? drivePart[0] : '\0';
  // Setting just "D:" enters the folder that is current on that drive, which is what a path such
  // as "D:Name" is relative to.
  SetCurrentDirectoryA(drivePart.c_str());

  const std::string name = ExtractFileName(rest);
  // The directory part: before the last "\", the root for "\Name", the current one for "Name".
  std::string dir = rest.size() > name.size() + 1 ? rest.substr(0, rest.size() - name.size() - 1)
                    : rest.size() == name.size()  ? CurrentDirectory().substr(drivePart.size())
                                                  : std::string();
  if (dir.empty()) dir.push_back('\\');
  if (!dir.empty()) ChangeDirectory(dir);
  // The name is tested relative to the current directory, so dir must have been entered before
  // this. A name that is neither a wildcard nor an existing file has to be a folder, otherwise
  // ChangeDirectory raises.
  if (!name.empty() && name.find_first_of("*?") == std::string::npos && !IsExistingFile(name)) {
    ChangeDirectory(name);
    // The root already ends in a backslash; adding another would give "\\New" instead of "\New".
    if (dir != "\\") dir += '\\';
    dir += name;
  }
  // A UNC path has no letter to carry its root, so the share goes back in front of the directory.
  if (drive == '\0') dir = drivePart + dir;
  return {drive, dir};
}

// A bitmap of Width x Height filled with Back on which Draw paints.
TBitmapHandle MakeRendering(int Width, int Height, COLORREF Back, const std::function<void(HDC)>& Draw) {
  TWindowDC screen;
  // The bitmap is made to match the screen and not the new memory DC, which starts out monochrome
  // and would give a black and white bitmap.
  TBitmapHandle bitmap(CreateCompatibleBitmap(screen.Get(), Width, Height));
  TMemoryDC dc(screen.Get());
  TSelectObject select(dc.Get(), bitmap.Get());
  TBrushHandle brush(CreateSolidBrush(Back));
  RECT r{0, 0, Width, Height};
  FillRect(dc.Get(), &r, brush.Get());
  Draw(dc.Get());
  return bitmap;
}

// The pair of renderings of a shell icon, over Back and over the highlight colour.
TPicturePair ShellIconPictures(HIMAGELIST List, int Index, COLORREF Back) {
  // The common controls library is loaded at first use (see common/win/SystemLibrary.h).
  using TGetIconSize = BOOL(WINAPI*)(HIMAGELIST, int*, int*);
  using TDrawEx = BOOL(WINAPI*)(HIMAGELIST, int, HDC, int, int, int, int, COLORREF, COLORREF, UINT);
  static const auto GetIconSize = CommonControlsProc<TGetIconSize>("ImageList_GetIconSize");
  static const auto DrawEx = CommonControlsProc<TDrawEx>("ImageList_DrawEx");
  TPicturePair pair;
  if (GetIconSize) GetIconSize(List, &pair.Width, &pair.Height);
  // CLR_NONE leaves the icon's background undrawn, so the colour filled in by MakeRendering shows
  // through. That is why each icon is rendered twice, once for each row colour.
  auto draw = [&](HDC DC) {
    if (DrawEx) DrawEx(List, Index, DC, 0, 0, pair.Width, pair.Height, CLR_NONE, CLR_NONE, ILD_NORMAL);
  };
  pair.Normal = MakeRendering(pair.Width, pair.Height, Back, draw);
  pair.Selected = MakeRendering(pair.Width, pair.Height, GetSysColor(COLOR_HIGHLIGHT), draw);
  return pair;
}

// The pair of renderings of one of our resource bitmaps ("95" appended for new-style controls);
// empty when the program carries no such bitmap.
TPicturePair ResourcePictures(const std::string& Name, COLORREF Back) {
  TPicturePair pair;
  // "NFC_HARD", for example, becomes "NFC_HARD95" with the new-style controls.
  const std::string resource = UsingNewGUI ? Name + "95" : Name;
  TBitmapHandle bitmap(static_cast<HBITMAP>(
      LoadImageA(GetModuleHandleA(nullptr), resource.c_str(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
  if (!bitmap) return pair;
  BITMAP info{};
  GetObjectA(bitmap.Get(), sizeof info, &info);
  pair.Width = info.bmWidth;
  pair.Height = info.bmHeight;
  COLORREF transparent = 0;
  {
    TWindowDC screen;
    TMemoryDC source(screen.Get());
    TSelectObject select(source.Get(), bitmap.Get());
    // The inner block ends before the bitmap is drawn: GDI lets a bitmap be selected into one DC
    // at a time, and DrawTransparentBitmap selects it into its own.
    transparent = GetPixel(source.Get(), 0, pair.Height - 1);  // the bottom-left pixel
  }
  auto draw = [&](HDC DC) { DrawTransparentBitmap(DC, 0, 0, bitmap.Get(), pair.Width, pair.Height, transparent); };
  pair.Normal = MakeRendering(pair.Width, pair.Height, Back, draw);
  pair.Selected = MakeRendering(pair.Width, pair.Height, GetSysColor(COLOR_HIGHLIGHT), draw);
  return pair;
}

void DrawPicture(HDC DC, const TPicturePair& Picture, bool Selected, int Left, const RECT& Item) {
  TMemoryDC source(DC);
  TSelectObject select(source.Get(), (Selected ? Picture.Selected : Picture.Normal).Get());
  // Centres the picture in the row: with top 16, bottom 32 and a height of 12, it starts at (48 -
  // 12) / 2 = 18.
  BitBlt(DC, Left, (Item.top + Item.bottom - Picture.Height) / 2, Picture.Width, Picture.Height,
         source.Get(), 0, 0, SRCCOPY);
}

// The owner-draw colours of an item: the highlight when it is drawn selected.
void PrepareItem(HDC DC, const RECT& Item, bool Selected, COLORREF Back) {
  const COLORREF fill = Selected ? GetSysColor(COLOR_HIGHLIGHT) : Back;
  TBrushHandle brush(CreateSolidBrush(fill));
  FillRect(DC, &Item, brush.Get());
  SetBkMode(DC, TRANSPARENT);
  SetTextColor(DC, GetSysColor(Selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
}

// DT_NOPREFIX keeps an "&" in a folder or volume name as a plain character instead of an underline
// mark.
void DrawItemText(HDC DC, const std::string& Text, RECT R) {
  DrawTextA(DC, Text.c_str(), static_cast<int>(Text.size()), &R, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

// Item height of the owner-drawn lists: the font's height, at least 16.
int ItemHeightForFont(HFONT Font) {
  TWindowDC screen;
  TSelectObject select(screen.Get(), Font);
  TEXTMETRICA tm{};
  GetTextMetricsA(screen.Get(), &tm);
  return std::max<int>(tm.tmHeight, MinItemHeight);
}

}  // namespace

// Combines source S and destination D in three blits: D xor S, then and with the mask, then xor S
// again. Where the mask is white the two xors cancel and D remains; where it is black the middle
// step gives 0 and the last one leaves S. With D = 0x0F and S = 0x33 the first step gives 0x3C; a
// transparent pixel ends as 0x3C xor 0x33 = 0x0F, an opaque one as 0x33.
void DrawTransparentBitmap(HDC DC, int X, int Y, HBITMAP Bitmap, int Width, int Height, COLORREF Transparent) {
  TMemoryDC source(DC);
  TSelectObject selectSource(source.Get(), Bitmap);
  TBitmapHandle mask(CreateBitmap(Width, Height, 1, 1, nullptr));
  TMemoryDC maskDC(DC);
  TSelectObject selectMask(maskDC.Get(), mask.Get());
  // A blit from colour to monochrome sets the pixels that equal the source DC's background colour
  // to 1, so this must come before the mask is filled.
  SetBkColor(source.Get(), Transparent);
  BitBlt(maskDC.Get(), 0, 0, Width, Height, source.Get(), 0, 0, SRCCOPY);  // 1 where transparent
  // A monochrome source is expanded with the target's colours: 1 becomes the background colour and
  // 0 the text colour. White and black turn the mask into all ones and all zeros for the SRCAND
  // step; the caller's colours are put back at the end.
  const COLORREF oldBack = SetBkColor(DC, RGB(255, 255, 255));
  const COLORREF oldText = SetTextColor(DC, RGB(0, 0, 0));
  BitBlt(DC, X, Y, Width, Height, source.Get(), 0, 0, SRCINVERT);
  BitBlt(DC, X, Y, Width, Height, maskDC.Get(), 0, 0, SRCAND);
  BitBlt(DC, X, Y, Width, Height, source.Get(), 0, 0, SRCINVERT);
  SetBkColor(DC, oldBack);
  SetTextColor(DC, oldText);
}

void TPicturePair::Reset() {
  Normal.Reset();
  Selected.Reset();
  Width = Height = 0;
}

// The static is built on the first call, so COM is not touched until a picture is needed, and the
// answer stays the same from then on.
bool UseShellIcons() {
  static TShellIconState state;
  return state.Use;
}

// ---- TNewDirectoryListBox ----

TNewDirectoryListBox::TNewDirectoryListBox(TWinContainer* Parent, const TNewDirectoryListBoxArgs& Args)
    : OnChange(Args.OnChange) {
  // Dir must be set before RebuildList at the end of the constructor, which takes the volume and
  // the items from it.
  Dir = CurrentDirectory();
  // LBS_HASSTRINGS makes the owner-drawn list keep its texts, which Item reads back. There is no
  // LBS_SORT, so items stay in the order in which FillList adds them.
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
  // Clears the box's pointer to this list, so a later drive change does not call a destroyed
  // object.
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

// An index out of range, including -1 for no selection, gives an empty path, which SetDirectory
// ignores.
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
  // When the volume can't be read, the previous case rule stays in force.
  if (VolumeReadable) CaseSensitive = (flags & FS_CASE_SENSITIVE) != 0;
  ItemsStale = true;
  if (IsWindowVisible(Handle())) FillList();
}

// ItemsStale must be cleared before the first message is sent: the messages below pass through
// WndProc, which would call FillList again as long as the flag is set.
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
    // After the loop, current is the row of the last chain entry, which becomes the selection. It
    // stays -1, meaning no selection, when the volume can't be read.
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
    // Sorting is done here and not by the list box, because the chain entries above have to keep
    // their order ahead of the subfolders.
    std::sort(subdirs.begin(), subdirs.end(),
              [](const std::string& A, const std::string& B) { return lstrcmpiA(A.c_str(), B.c_str()) < 0; });
    for (const std::string& name : subdirs) add(name, dikClosed);
  }
  SendMessageA(Handle(), WM_SETREDRAW, TRUE, 0);
  SetItemIndex(current);
  // Nothing was painted while redrawing was off, so the whole list is invalidated once it is on
  // again.
  InvalidateRect(Handle(), nullptr, TRUE);
}

// The label is updated before the handler runs, so the handler finds it showing the new folder.
void TNewDirectoryListBox::Changed() {
  if (DirLabel) DirLabel->SetText(Dir);
  if (OnChange) OnChange();
}

// Moves the list to Path; an empty path or the current folder does nothing and sends no
// notification. The target is resolved first, outside the try block, because SplitDirectoryPath
// restores the current directory itself when it raises. Then the drive is changed, the folder is
// entered, and the items are rebuilt and Changed called once.
void TNewDirectoryListBox::SetDirectory(const std::string& Path) {
  if (Path.empty()) return;
  if (CaseSensitive ? Path == Dir : ComparePaths(Path, Dir) == 0) return;
  const std::string savedDir = Dir;
  const std::string savedCurrent = CurrentDirectory();
  const TSplitPath target = SplitDirectoryPath(Path);
  const bool driveMoved = UpCaseAscii(target.Drive) != UpCaseAscii(Drive());
  try {
    if (driveMoved) {
      // While InSetDir is set, SetDrive moves Dir without rebuilding or notifying. The drive box
      // calls back into SetDrive, so without the flag the list would announce the drive's folder
      // before reaching the target. It is cleared on failure too, or later drive changes would
      // stay silent.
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
    // For a drive letter target.Dir has no drive in it, as in "\Data", so the process must be on
    // the list's drive first. Dir is already on the new drive here if SetDrive moved it.
    SetCurrentDirectoryA(Dir.c_str());
    ChangeDirectory(target.Dir);
  } catch (...) {
    // Nothing changes: the directory, the process's current directory and the drive box.
    Dir = savedDir;
    SetCurrentDirectoryA(savedCurrent.c_str());
    if (driveMoved && DriveBox) DriveBox->SelectDriveItem(Drive());
    throw;
  }
  // Reads back the folder as the system reports it. The process stays in this folder afterwards.
  Dir = CurrentDirectory();
  RebuildList();
  Changed();
}

// "D:" enters the folder current on that drive, not its root. A drive that can't be entered raises
// before Dir is touched. The letter '\0', used for UNC paths, leaves Dir alone, and SetDirectory
// then enters the full path.
void TNewDirectoryListBox::SetDrive(char Letter) {
  if (UpCaseAscii(Letter) == UpCaseAscii(Drive())) return;
  if (Letter != '\0') {
    ChangeDirectory(std::string(1, Letter) + ":");
    Dir = CurrentDirectory();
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
      // The path need not exist: with SHGFI_USEFILEATTRIBUTES the shell returns the icon for a
      // directory in general.
      SHGetFileInfoA("c:\\directory", FILE_ATTRIBUTE_DIRECTORY, &info, sizeof info,
                     SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_USEFILEATTRIBUTES | Extra);
      return info.iIcon;
    };
    const int closed = icon(0), open = icon(SHGFI_OPENICON);
    Pictures[dikClosed] = ShellIconPictures(list, closed, back);
    Pictures[dikOpen] = ShellIconPictures(list, open, back);
    // The shell set uses the open folder for the current one as well, while the resource bitmaps
    // have a picture of their own for it.
    Pictures[dikCurrent] = ShellIconPictures(list, open, back);
  } else {
    Pictures[dikClosed] = ResourcePictures("NFC_CLOSEDFOLDER", back);
    Pictures[dikOpen] = ResourcePictures("NFC_OPENFOLDER", back);
    Pictures[dikCurrent] = ResourcePictures("NFC_CURRENTFOLDER", back);
  }
}

bool TNewDirectoryListBox::OnDrawItem(const DRAWITEMSTRUCT& Draw) {
  // An item ID of -1 means the control has no item to draw.
  if (Draw.itemID == static_cast<UINT>(-1)) return true;
  const int index = static_cast<int>(Draw.itemID);
  const bool selected = (Draw.itemState & ODS_SELECTED) != 0;
  HDC dc = Draw.hDC;
  TSelectObject font(dc, FontHandle());
  PrepareItem(dc, Draw.rcItem, selected, ColorToRGB(clWindow));
  const TDirItemKind kind = ItemKind(index);
  // Chain rows step in by 4 pixels each, so row 2 starts at 2 * 4 + 4 = 12. With pictures,
  // subfolders share one indent taken from the folder's level, whatever their row: at level 3 that
  // is 16.
  int indent = index * 4 + 4;
  const TPicturePair& picture = PictureOf(kind);
  if (picture) {
    if (kind == dikClosed) indent = DirectoryLevel(Dir) * 4 + 4;
    DrawPicture(dc, picture, selected, Draw.rcItem.left + indent, Draw.rcItem);
  }
  RECT text = Draw.rcItem;
  // With a picture 16 wide and an indent of 12, the text starts 16 + 12 + 4 = 32 pixels from the
  // row's left edge.
  text.left += (picture ? picture.Width : NoPictureWidth) + indent + 4;
  DrawItemText(dc, Item(index), text);
  if (Draw.itemState & ODS_FOCUS) DrawFocusRect(dc, &Draw.rcItem);
  return true;
}

void TNewDirectoryListBox::OnFontChanged() {
  // There is no window to tell while the handle is still null; the constructor calls this again
  // once it exists. Rows have a fixed height, so setting it for index 0 covers them all.
  if (Handle()) SendMessageA(Handle(), LB_SETITEMHEIGHT, 0, ItemHeightForFont(FontHandle()));
}

namespace {
// The list box messages that read or change the items (the item height is the font's affair).
bool IsItemMessage(UINT Msg) {
  // Leaving out the height messages lets OnFontChanged work on a hidden list without reading the
  // folder.
  return Msg >= LB_ADDSTRING && Msg <= LB_MSGMAX && Msg != LB_SETITEMHEIGHT && Msg != LB_GETITEMHEIGHT;
}
}  // namespace

// A stale list is filled by an item message even while hidden, or by whatever message comes first
// once it is visible. That is how Count or ItemIndex gets real items on a page not shown yet.
LRESULT TNewDirectoryListBox::WndProc(UINT Msg, WPARAM WParam, LPARAM LParam) {
  // Whoever looks at the items, in this program or from outside, sees them listed.
  if (ItemsStale && (IsItemMessage(Msg) || IsWindowVisible(Handle()))) FillList();
  switch (Msg) {
    case WM_LBUTTONDBLCLK: {
      // The list box handles the click first, so the selection is up to date when OpenSelectedItem
      // reads it. Its result is kept because opening a folder refills the list.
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
      // The old colours are painted into the pictures. If none were made yet, the first drawing
      // will use the new colours anyway.
      if (PicturesMade) MakePictures();
      break;
  }
  return TControl::WndProc(Msg, WParam, LParam);
}

// ---- TNewDriveComboBox ----

TNewDriveComboBox::TNewDriveComboBox(TWinContainer* Parent, const TNewDriveComboBoxArgs& Args)
    : AutoRefresh(Args.AutoRefresh), OnChange(Args.OnChange) {
  // Case must be known before RebuildList, which converts DriveLetter to it.
  Case = Args.TextCase;
  const std::string current = CurrentDirectory();
  if (current.size() >= 2 && current[1] == ':') DriveLetter = current[0];
  // Without CBS_HASSTRINGS the box stores the value passed in place of a string as the item data,
  // so each item is just a drive number.
  CreateWindowHandle(Parent, Args, "COMBOBOX", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | WS_VSCROLL | WS_TABSTOP,
                     0);
  SubclassWindow();
  SetColor(clWindow);
  OnFontChanged();
  RebuildList();
  // Windows sends WM_DEVICECHANGE to top-level windows, not to a child control, so the box listens
  // on the application's window. The handler captures this and must be unhooked in the destructor.
  HookId = Application.HookWindow(
      [this](UINT Msg, WPARAM WParam, LPARAM LParam) { OnMainWindowMessage(Msg, WParam, LParam); });
}

TNewDriveComboBox::~TNewDriveComboBox() {
  Application.UnhookWindow(HookId);
  if (List) List->DriveBox = nullptr;
  FreePictures();
}

// Keeps the links one to one: the old list loses its box, and a list taken over from another box
// makes that box forget it. Passing null just detaches.
void TNewDriveComboBox::SetDirList(TNewDirectoryListBox* DirList) {
  if (List) List->DriveBox = nullptr;
  List = DirList;
  if (List) {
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
  const DWORD drives = GetLogicalDrives();
  // Bit 0 is A, bit 2 is C: a mask of binary 1100 gives two items with the data 2 and 3, for C and
  // D.
  for (int d = 0; d < 26; ++d)
    if (drives & (1u << d)) SendMessageA(Handle(), CB_ADDSTRING, 0, d);  // no strings: the data is the drive
  const char drive = DriveLetter;
  DriveLetter = '\0';
  // If the drive no longer exists nothing is selected, yet DriveLetter keeps its letter. SetDrive
  // checks the selection as well as the letter for this reason, so the same drive can be chosen
  // again.
  SelectDriveItem(drive);
  DriveLetter = Case == tcUpperCase ? UpCaseAscii(drive) : LowCaseAscii(drive);
}

// Moves the selection without changing DriveLetter or notifying anyone, since CB_SETCURSEL sends
// no CBN_SELCHANGE. A letter that isn't listed, or '\0', clears the selection.
void TNewDriveComboBox::SelectDriveItem(char Letter) {
  int index = -1;
  for (int i = 0, n = Count(); Letter != '\0' && i < n; ++i)
    if (ItemDrive(i) == UpCaseAscii(Letter) - 'A') index = i;
  SendMessageA(Handle(), CB_SETCURSEL, index, 0);
}

void TNewDriveComboBox::SetDrive(char Letter) {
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
    // The list moves before OnChange runs. If either raises, the old letter is restored and the
    // error goes on to the caller, which corrects the selection.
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
  InvalidateRect(Handle(), nullptr, TRUE);
}

void TNewDriveComboBox::OnCommand(int NotifyCode) {
  if (NotifyCode != CBN_SELCHANGE) return;
  if (OnClick) OnClick();
  const int index = ItemIndex();
  if (index < 0) return;
  try {
    SetDrive(static_cast<char>('A' + ItemDrive(index)));
  } catch (...) {
    // When the drive can't be entered the box shows no drive, so it doesn't display one the list
    // is not on.
    SendMessageA(Handle(), CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    throw;
  }
}

// DriveNumber must be 0 to 25, as it indexes the cache and its bit mask. The bit is set even when
// no name was found, so a drive that gives none is not asked again at each drawing; RebuildList
// clears the bits.
const std::string& TNewDriveComboBox::VolumeName(int DriveNumber) {
  const uint32_t bit = 1u << DriveNumber;
  if (VolumeNamesFetched & bit) return DriveVolumeName[DriveNumber];
  const char letter = static_cast<char>('A' + DriveNumber);
  const std::string root = std::string(1, letter) + ":\\";
  std::string name;
  auto label = [&root] {
    char buffer[MAX_PATH + 1] = {};
    // Keeps Windows from showing its own error box when a drive holds no medium; the previous mode
    // is restored straight after.
    const UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS);
    const BOOL ok = GetVolumeInformationA(root.c_str(), buffer, sizeof buffer, nullptr, nullptr, nullptr, nullptr, 0);
    SetErrorMode(oldMode);
    return ok ? std::string(buffer) : std::string();
  };
  switch (GetDriveTypeA(root.c_str())) {
    // Removable drives are not asked for a label, so drawing the list doesn't have to access the
    // disk.
    case DRIVE_REMOVABLE: break;
    case DRIVE_REMOTE: {
      char buffer[MAX_PATH + 1] = {};
      DWORD size = sizeof buffer;
      const std::string local = std::string(1, letter) + ":";
      // A mapped drive shows the name of its network connection, and its volume label if that
      // can't be had.
      name = NetConnectionOf(local.c_str(), buffer, &size) == NO_ERROR ? std::string(buffer) : label();
      break;
    }
    default: name = label();
  }
  std::transform(name.begin(), name.end(), name.begin(), LowCaseAscii);
  DriveVolumeName[DriveNumber] = name;
  VolumeNamesFetched |= bit;
  return DriveVolumeName[DriveNumber];
}

std::string TNewDriveComboBox::ItemText(int Index) {
  const int drive = ItemDrive(Index);
  // The item data is -1 when the index is invalid; this check keeps it away from the cache arrays.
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
    // Here the shell is asked about the real drive, without SHGFI_USEFILEATTRIBUTES, so it can
    // return the icon of that very drive.
    SHGetFileInfoA(root.c_str(), 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
    DrivePictures[DriveNumber] = ShellIconPictures(list, info.iIcon, back);
  } else {
    // Stays in use for drive types not named in the switch.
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

// Clearing the bits along with the bitmaps makes PictureOf render each drive again when it is next
// drawn.
void TNewDriveComboBox::FreePictures() {
  for (TPicturePair& p : DrivePictures) p.Reset();
  PicturesMade = 0;
}

void TNewDriveComboBox::Refresh() {
  FreePictures();
  RebuildList();
  InvalidateRect(Handle(), nullptr, TRUE);
}

bool TNewDriveComboBox::OnDrawItem(const DRAWITEMSTRUCT& Item) {
  if (Item.itemID == static_cast<UINT>(-1)) return true;
  const int index = static_cast<int>(Item.itemID);
  const bool selected = (Item.itemState & ODS_SELECTED) != 0;
  HDC dc = Item.hDC;
  TSelectObject font(dc, FontHandle());
  PrepareItem(dc, Item.rcItem, selected, ColorToRGB(clWindow));
  const int drive = ItemDrive(index);
  if (drive < 0 || drive > 25) return true;
  const std::string text = ItemText(index);
  const TPicturePair& picture = PictureOf(drive);
  if (picture) DrawPicture(dc, picture, selected, Item.rcItem.left + 4, Item.rcItem);
  RECT r = Item.rcItem;
  // The picture starts at 4 and another 4 pixels separate it from the text: for a width of 16 the
  // text begins at 24.
  r.left += (picture ? picture.Width : NoPictureWidth) + 8;
  DrawItemText(dc, text, r);
  return true;
}

void TNewDriveComboBox::OnFontChanged() {
  if (!Handle()) return;
  const int height = ItemHeightForFont(FontHandle());
  SendMessageA(Handle(), CB_SETITEMHEIGHT, 0, height);
  // The index -1 addresses the closed part of the box, which has a height separate from the rows.
  SendMessageA(Handle(), CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), height + 2);  // the closed box
}

LRESULT TNewDriveComboBox::WndProc(UINT Msg, WPARAM WParam, LPARAM LParam) {
  // Dropping the pictures is enough, since the next drawing makes them in the new colours.
  if (Msg == WM_SYSCOLORCHANGE) FreePictures();
  return TControl::WndProc(Msg, WParam, LParam);
}

void TNewDriveComboBox::OnMainWindowMessage(UINT Msg, WPARAM WParam, LPARAM LParam) {
  // Device messages can come without data; LParam is read as a header below, so null must be ruled
  // out first.
  if (Msg != WM_DEVICECHANGE || !AutoRefresh || !LParam) return;
  if (WParam != DBT_DEVICEARRIVAL && WParam != DBT_DEVICEREMOVECOMPLETE) return;
  if (reinterpret_cast<const DEV_BROADCAST_HDR*>(LParam)->dbch_devicetype != DBT_DEVTYP_VOLUME) return;
  const char drive = DriveLetter;
  Refresh();
  // With the letter cleared, SetDrive doesn't take the same drive for no change, so OnChange runs
  // after the drives have been listed again.
  DriveLetter = '\0';
  SetDrive(drive);
}

// ---- TNewPathLabel ----

TNewPathLabel::TNewPathLabel(TWinContainer* Parent, const TNewPathLabelArgs& Args)
    : Alignment(Args.Alignment), Transparent(Args.Transparent), WordWrap(Args.WordWrap) {
  // The shortened text depends on the label's width, so any size change has to repaint all of it.
  CreateWindowHandle(Parent, Args, RegisterControlClass("TNewPathLabel", CS_HREDRAW | CS_VREDRAW), 0, 0);
}

// Measures with the label's own font on a screen DC, so the text can be fitted outside painting.
// Text itself is not altered, and a wider label shows more of the path again.
std::string TNewPathLabel::DisplayText() const {
  TWindowDC screen;
  TSelectObject font(screen.Get(), FontHandle());
  auto width = [&screen](const std::string& S) {
    SIZE size{};
    GetTextExtentPoint32A(screen.Get(), S.c_str(), static_cast<int>(S.size()), &size);
    return static_cast<int>(size.cx);
  };
  return FitPathToWidth(Text(), width, Width());
}

void TNewPathLabel::Paint(HDC DC) {
  RECT client;
  GetClientRect(Handle(), &client);
  // WM_ERASEBKGND paints nothing, so the background is filled here; a transparent label leaves
  // what is already there.
  if (!Transparent) FillRect(DC, &client, ColorBrush());
  TSelectObject font(DC, FontHandle());
  const std::string text = DisplayText();
  UINT flags = DT_EXPANDTABS | DT_NOPREFIX | (WordWrap ? DT_WORDBREAK : 0);
  flags |= Alignment == taRightJustify ? DT_RIGHT : Alignment == taCenter ? DT_CENTER : DT_LEFT;
  SetBkMode(DC, TRANSPARENT);
  auto draw = [&](RECT R, COLORREF Color) {
    SetTextColor(DC, Color);
    DrawTextA(DC, text.c_str(), static_cast<int>(text.size()), &R, flags);
  };
  if (Enabled()) {
    draw(client, GetSysColor(COLOR_WINDOWTEXT));
  } else {
    // Disabled text looks engraved: a light copy one pixel down and to the right goes first, and
    // the grey text is drawn over it.
    draw({client.left + 1, client.top + 1, client.right + 1, client.bottom + 1}, GetSysColor(COLOR_BTNHIGHLIGHT));
    draw(client, GetSysColor(COLOR_BTNSHADOW));
  }
}

LRESULT TNewPathLabel::WndProc(UINT Msg, WPARAM WParam, LPARAM LParam) {
  switch (Msg) {
    case WM_PAINT: {
      TPaintDC dc(Handle());
      Paint(dc.Get());
      return 0;
    }
    case WM_ERASEBKGND:
      // Reports the background as erased; Paint fills it together with the text, which avoids
      // flicker.
      return 1;
    case WM_ENABLE:
      // Enabled and disabled text are drawn differently, so the label must repaint when the state
      // changes.
      Invalidate();
      break;
  }
  return TControl::WndProc(Msg, WParam, LParam);
}

}  // namespace cw
