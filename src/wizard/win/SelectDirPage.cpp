#include "wizard/win/SelectDirPage.h"

#include <cctype>

#include "common/ConstantExpansion.h"
#include "common/FolderLength.h"
#include "common/Locale.h"
#include "common/PathNames.h"
#include "common/TextHelpers.h"
#include "common/win/FileSystem.h"
#include "common/win/MsgBox.h"
#include "wizard/win/DiskSpaceCheck.h"
#include "wizard/win/WizardForm.h"

namespace cw {

std::string ForbiddenDirChars(bool NewShell) {
  std::string chars = "/:*?\"<>|";
  if (!NewShell) chars += ",()[]";
  return chars;
}

// Steps over whole characters (a double-byte pair, a UTF-8 sequence), so a letter of any script
// never counts as one of the forbidden ASCII characters.
size_t FindForbiddenChar(const std::string& S, const std::string& Forbidden, size_t From) {
  for (size_t i = 0, n; i < S.size(); i += n) {
    n = CharLengthAt(S, i, PathDBCSLeadBytes);
    if (n == 1 && i >= From && Forbidden.find(S[i]) != std::string::npos) return i;
  }
  return std::string::npos;
}

std::string SpacedOut(const std::string& Chars) {
  std::string s;
  for (char c : Chars) {
    if (!s.empty()) s += ' ';
    s += c;
  }
  return s;
}

namespace {

bool Refuse(TSetupMessageID ID, const std::vector<std::string>& Args = {}) {
  MsgBox(FormatMsg(ID, Args), "", mbError, MB_OK);
  return false;
}

bool Confirm(const std::string& Text, TSetupMessageID Title, UINT Buttons = MB_YESNO) {
  return MsgBox(Text, MessageTable[Title], mbConfirmation, Buttons) == IDYES;
}

}  // namespace

TSelectDirPage::TSelectDirPage(const TWizardPageContext& Context) : TWizardPageContent(Context) {
  SelectDirLabel = Surface().Add<TLabel>(WizardLabelArgs("SelectDirLabel", {36, 8, 413, 13}));
  TEditArgs edit;
  edit.Name = "DirEdit";
  edit.Bounds = {36, 32, 413, 21};
  edit.MaxLength = 255;
  edit.OnChange = [this] { Choices().DirValue = DirEdit->Text(); };
  DirEdit = Surface().Add<TEdit>(edit);
  TNewDirectoryListBoxArgs list;
  list.Name = "DirList";
  list.Bounds = {36, 56, 413, 133};
  list.OnChange = [this] { DirListChange(); };
  DirList = Surface().Add<TNewDirectoryListBox>(list);
  DiskSpaceLabel = Surface().Add<TLabel>(WizardLabelArgs("DiskSpaceLabel", {36, 224, 413, 13}));
  const int grown = SetGrowingLabel(*SelectDirLabel, WizardText(MessageTable[msgSelectDirLabel]));
  DirEdit->IncTop(grown);
  DirList->IncTopDecHeight(grown);
  // The space line grows upwards from the bottom of the page.
  const int spaceGrown = SetGrowingLabel(*DiskSpaceLabel, WizardText(MessageTable[msgDiskSpaceMBLabel]));
  DiskSpaceLabel->SetTop(DiskSpaceLabel->Top() - spaceGrown);
  DirList->SetHeight(DirList->Height() - spaceGrown);
  DriveListBounds = Form().ScaledRect(DriveListDesign);
  OffsetRect(&DriveListBounds, 0, -spaceGrown);
  const std::string initial = Choices().DirValue;
  if (HasOption(hfCreateProductDir)) {
    // Pointing the list at the folder is no choice of the user's: the edit keeps its value.
    Positioning = true;
    PositionDirList(initial);
    Positioning = false;
  }
  DirEdit->SetText(initial);
}

// A drop-down list is slow to make, so the drive box is made when the page is first shown (or
// asked for); until then the folder list changes drives by itself. It goes where it was
// designed, after the folder list in the tab order, on the folder list's drive.
TNewDriveComboBox& TSelectDirPage::Drives() {
  if (DriveList) return *DriveList;
  TNewDriveComboBoxArgs drives;
  drives.Name = "DriveList";
  drives.Bounds = DriveListDesign;
  DriveList = Surface().Add<TNewDriveComboBox>(drives);
  const RECT& r = DriveListBounds;
  DriveList->SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
  SetWindowPos(DriveList->Handle(), DirList->Handle(), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  DriveList->SetDirList(DirList);
  if (std::isalpha(static_cast<unsigned char>(DirList->Drive()))) DriveList->SetDrive(DirList->Drive());
  return *DriveList;
}

bool TSelectDirPage::TryDirList(const std::string& Path) {
  try {
    DirList->SetDirectory(Path);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// The list shows the nearest existing folder of the initial directory (its parent, unless
// hfNoAppendDir asks for the folder itself); a folder given with /DIR= is shown itself when it
// exists.
void TSelectDirPage::PositionDirList(const std::string& D) {
  TryDirList("\\");
  TryDirList(AddBackslash(Facts().Dirs.SystemDrive));
  if (!Facts().Switches.CmdDir.empty() && !HasOption(hfHideDirPage)) {
    ClimbToExistingParent(Facts().Switches.CmdDir);
    TryDirList(Facts().Switches.CmdDir);
    return;
  }
  if (HasOption(hfNoAppendDir) && TryDirList(D)) return;
  ClimbToExistingParent(D);
}

void TSelectDirPage::ClimbToExistingParent(const std::string& D) {
  std::string t = D;
  for (;;) {
    const std::string p = RemoveBackslashUnlessRoot(ExtractFilePath(t));
    if (p.size() < 3 || TryDirList(p) || p == t) break;
    t = p;
  }
}

void TSelectDirPage::DirListChange() {
  if (Positioning) return;
  const std::string dir = DirList->Directory();
  if (HasOption(hfNoAppendDir))
    DirEdit->SetText(dir);
  else
    DirEdit->SetText(AddBackslash(dir) + ExtractFileName(RemoveBackslash(ExpandConstants(Header().DefaultInstallDir))));
}

std::string TSelectDirPage::Description() const { return WizardText(MessageTable[msgSelectDirDesc]); }

bool TSelectDirPage::SkippedByRule() {
  return HasOption(hfHideDirPage) || !HasOption(hfCreateProductDir);
}

void TSelectDirPage::PutBack(const std::string& S) {
  if (DirEdit->Text() != S) DirEdit->SetText(S);
  Choices().DirValue = S;
}

bool TSelectDirPage::Validate() {
  std::string s = DirEdit->Text();
  return CheckDirectory(s);
}

// The edit shows each normalised form as soon as it is made, so a message is about what the
// user sees.
bool TSelectDirPage::CheckDirectory(std::string& S) {
  S = Trim(S);
  PutBack(S);
  if (S.size() >= 2 && S[0] == '\\' && S[1] == '\\') return Refuse(msgToUNCPathname);
  S = RemoveDoubleBackslashes(S);
  PutBack(S);
  const size_t minLength = HasOption(hfAllowRootDir) ? 3 : 4;
  if (S.size() < minLength || S[1] != ':' || S[2] != '\\') return Refuse(msgInvalidPath);
  const std::string forbidden = ForbiddenDirChars(Platform.UsingNewGUI);
  if (FindForbiddenChar(S, forbidden, 3) != std::string::npos)
    return Refuse(msgBadDirName32, {SpacedOut(forbidden)});
  if (const std::string tooLong = AppDirLengthProblem(RemoveBackslashUnlessRoot(S), SetupData); !tooLong.empty()) {
    MsgBox(tooLong, "", mbError, MB_OK);
    return false;
  }
  const char drive = static_cast<char>(std::toupper(static_cast<unsigned char>(S[0])));
  uint32_t free = 0;
  if (drive < 'A' || drive > 'Z' || !FreeSpaceOfDrive(drive, free))
    return Refuse(msgInvalidDrive);
  S = RemoveBackslashUnlessRoot(S);
  PutBack(S);
  if (!ConfirmDiskSpace(Facts().Summary.RequiredDiskSpace, free)) return false;
  const bool exists = DirExists(S);
  bool askExisting = false;
  switch (Header().ExistingDirWarning) {
    case 0: askExisting = exists && S != Choices().PrevAppDir; break;
    case 2: askExisting = exists; break;
    default: break;
  }
  if (askExisting && !Confirm(FormatMsg1(msgDirExists, S), msgDirExistsTitle)) return false;
  if (HasOption(hfWarnDirMissing) && !exists && !Confirm(FormatMsg1(msgDirDoesntExist, S), msgDirDoesntExistTitle))
    return false;
  return true;
}

}  // namespace cw
