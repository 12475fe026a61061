#pragma once
// The folder and drive controls: a list of the current directory's chain and subdirectories, a
// drop-down list of the drives that moves a linked directory list, and a label that shortens a
// path with "...\" until it fits. The two lists keep the process's current directory in step with
// what they show.
#include <windows.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "forms/Control.h"
#include "wizard/FolderPaths.h"

namespace cw {

class TNewDriveComboBox;

// A normal and a selected rendering of one small picture.
struct TPicturePair {
  TBitmapHandle Normal, Selected;
  int Width = 0, Height = 0;
  explicit operator bool() const { return static_cast<bool>(Normal); }
  void Reset();
};

// Copies Bitmap to (X, Y) on DC, leaving out the pixels of colour Transparent.
void DrawTransparentBitmap(HDC DC, int X, int Y, HBITMAP Bitmap, int Width, int Height, COLORREF Transparent);

// Whether the pictures come from the shell's small icons (new-style controls and COM
// available); decided once.
bool UseShellIcons();

// ---- TNewDirectoryListBox ----

struct TNewDirectoryListBoxArgs : TControlArgs {
  TNewDirectoryListBoxArgs() { Bounds = {0, 0, 145, 97}; }
  std::function<void()> OnChange;
};

class TNewDirectoryListBox : public TControl {
public:
  TNewDirectoryListBox(TWinContainer* Parent, const TNewDirectoryListBoxArgs& Args);
  ~TNewDirectoryListBox() override;

  const std::string& Directory() const { return Dir; }
  // Moves to Path (absolute, relative to the current directory, or naming a file or pattern,
  // whose folder is shown). An unreachable Path raises EInOutError and changes nothing.
  void SetDirectory(const std::string& Path);
  char Drive() const { return Dir.empty() ? '\0' : Dir[0]; }
  void SetDrive(char Letter);

  int Count() const;
  std::string Item(int Index) const;
  TDirItemKind ItemKind(int Index) const;
  int ItemIndex() const;
  void SetItemIndex(int Index);
  // The folder item Index stands for; empty past the end.
  std::string ItemPath(int Index) const;
  // As the user's double click or Enter: moves to the selected item.
  void OpenSelectedItem();
  int ItemHeight() const;

  TControl* DirLabel = nullptr;  // shows Directory when set
  std::function<void()> OnChange;
  std::function<void()> OnDblClick;

protected:
  LRESULT WndProc(UINT Msg, WPARAM WParam, LPARAM LParam) override;
  bool OnDrawItem(const DRAWITEMSTRUCT& Draw) override;
  void OnFontChanged() override;

private:
  friend class TNewDriveComboBox;
  void RebuildList();
  void FillList();
  void Changed();
  void MakePictures();
  const TPicturePair& PictureOf(TDirItemKind Kind);

  std::string Dir;
  TNewDriveComboBox* DriveBox = nullptr;
  bool InSetDir = false;
  bool CaseSensitive = false;
  bool VolumeReadable = false;
  bool ItemsStale = false;  // the items are not listed yet for Dir
  bool PicturesMade = false;
  std::array<TPicturePair, 3> Pictures;
};

// ---- TNewDriveComboBox ----

enum TNewTextCase { tcLowerCase, tcUpperCase };

struct TNewDriveComboBoxArgs : TControlArgs {
  TNewDriveComboBoxArgs() { Bounds = {0, 0, 145, 22}; }
  TNewTextCase TextCase = tcLowerCase;
  bool AutoRefresh = true;
  std::function<void()> OnChange;
};

class TNewDriveComboBox : public TControl {
public:
  TNewDriveComboBox(TWinContainer* Parent, const TNewDriveComboBoxArgs& Args);
  ~TNewDriveComboBox() override;

  char Drive() const { return DriveLetter; }  // '\0' = none
  // Selects the drive and moves a linked directory list to it; an error (a drive that is not
  // ready) gives Drive its old value back and is passed on.
  void SetDrive(char Letter);
  TNewDirectoryListBox* DirList() const { return List; }
  void SetDirList(TNewDirectoryListBox* DirList);  // links both ways; nullptr unlinks

  TNewTextCase TextCase() const { return Case; }
  void SetTextCase(TNewTextCase Value);
  bool AutoRefresh = true;

  int Count() const;
  int ItemDrive(int Index) const;  // 0 = A .. 25 = Z
  int ItemIndex() const;
  // The text an item is drawn with, such as "c: system".
  std::string ItemText(int Index);
  // The drive list made again (as after a device change), pictures and names fetched anew.
  void Refresh();
  uint32_t PictureMask() const { return PicturesMade; }

  std::function<void()> OnChange;
  std::function<void()> OnClick;

protected:
  LRESULT WndProc(UINT Msg, WPARAM WParam, LPARAM LParam) override;
  void OnCommand(int NotifyCode) override;
  bool OnDrawItem(const DRAWITEMSTRUCT& Item) override;
  void OnFontChanged() override;

private:
  friend class TNewDirectoryListBox;
  void RebuildList();
  void FreePictures();
  void SelectDriveItem(char Letter);
  const std::string& VolumeName(int DriveNumber);
  const TPicturePair& PictureOf(int DriveNumber);
  void OnMainWindowMessage(UINT Msg, WPARAM WParam, LPARAM LParam);

  char DriveLetter = '\0';
  TNewTextCase Case = tcLowerCase;
  TNewDirectoryListBox* List = nullptr;
  std::array<std::string, 26> DriveVolumeName;
  uint32_t VolumeNamesFetched = 0;
  std::array<TPicturePair, 26> DrivePictures;
  uint32_t PicturesMade = 0;
  int HookId = 0;
};

// ---- TNewPathLabel ----

struct TNewPathLabelArgs : TControlArgs {
  TAlignment Alignment = taLeftJustify;
  bool Transparent = false;
  bool WordWrap = false;
};

// A label that shows its caption (a path) shortened to its width by FitPathToWidth.
class TNewPathLabel : public TControl {
public:
  TNewPathLabel(TWinContainer* Parent, const TNewPathLabelArgs& Args);
  // The text as it is drawn at the label's width.
  std::string DisplayText() const;
  TAlignment Alignment;
  bool Transparent;
  bool WordWrap;

protected:
  LRESULT WndProc(UINT Msg, WPARAM WParam, LPARAM LParam) override;
  void OnTextChanged() override { Invalidate(); }
  void OnFontChanged() override { Invalidate(); }

private:
  void Paint(HDC DC);
};

}  // namespace cw
