#pragma once
// TNewDriveComboBox: a drop-down list of the drives, each with its picture and volume name, that
// moves a linked directory list (wizard/win/DirectoryListBox.h) to the drive chosen and is made
// again when a volume arrives or goes.
#include <windows.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "forms/Control.h"
#include "wizard/win/ListPictures.h"

namespace cw {

class TNewDirectoryListBox;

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

}  // namespace cw
