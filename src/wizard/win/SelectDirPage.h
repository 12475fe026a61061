#pragma once
// The destination directory: typed, or picked in the folder list. Next checks the name, the
// drive, the free space and whether the folder exists, in that order, asking or refusing with
// the message of the first rule that fails.
#include "wizard/win/DirectoryListBox.h"
#include "wizard/win/DriveComboBox.h"
#include "wizard/win/WizardPage.h"

namespace cw {

class TSelectDirPage : public TWizardPageContent {
public:
  explicit TSelectDirPage(const TWizardPageContext& Context);
  int ID() const override { return wpSelectDir; }
  std::string Caption() const override { return MessageTable[msgWizardSelectDir]; }
  std::string Description() const override;
  bool SkippedByRule() override;
  TControl* FocusControl() override { return DirEdit; }
  void Activate() override { Drives(); }
  bool Validate() override;

  // The drive box, made when first needed.
  TNewDriveComboBox& Drives();

  TLabel* SelectDirLabel = nullptr;
  TEdit* DirEdit = nullptr;
  TNewDirectoryListBox* DirList = nullptr;
  TNewDriveComboBox* DriveList = nullptr;  // nullptr until Drives() made it
  TLabel* DiskSpaceLabel = nullptr;

private:
  static constexpr TDesignRect DriveListDesign{36, 192, 413, 22};
  RECT DriveListBounds{};
  void PositionDirList(const std::string& D);
  void DirListChange();
  bool TryDirList(const std::string& Path);
  // Points the list at the nearest existing folder above D.
  void ClimbToExistingParent(const std::string& D);
  bool Positioning = false;
  bool CheckDirectory(std::string& S);
  void PutBack(const std::string& S);
};

// The characters a directory name may not hold beyond its drive part: the new shell's eight,
// and on older systems five more.
std::string ForbiddenDirChars(bool NewShell);
// The first forbidden character of S from index From on (a character of several bytes is never
// one), or npos.
size_t FindForbiddenChar(const std::string& S, const std::string& Forbidden, size_t From = 0);
// "a b c": the characters with one space between them, as the messages list them.
std::string SpacedOut(const std::string& Chars);

}  // namespace cw
