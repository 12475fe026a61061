#pragma once
// TNewDirectoryListBox: a list of the current directory's chain (the root, the folders down to
// it, the directory itself) and its visible subdirectories, each with its folder picture. Moving
// it moves the process's current directory too; a linked drive box (wizard/win/DriveComboBox.h)
// follows it.
#include <windows.h>

#include <array>
#include <functional>
#include <string>

#include "forms/Control.h"
#include "wizard/FolderPaths.h"
#include "wizard/win/ListPictures.h"

namespace cw {

class TNewDriveComboBox;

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

}  // namespace cw
