/*
 * Keeps an edit, a list of existing groups and a no-shortcuts box in step with each other and with
 * the wizard's choices. Typing stores the name and selects the matching list item; picking an item
 * copies its name into the edit. The Updating flag keeps these two handlers from setting each
 * other off. The list is filled at the first Activate, from disk or from Program Manager, after
 * which the handlers are called directly to match the controls to the new list.
 */
#include "wizard/win/SelectProgramGroupPage.h"

#include "common/ConstantExpansion.h"
#include "common/Locale.h"
#include "common/TextHelpers.h"
#include "common/win/MsgBox.h"
#include "install/win/DDE.h"
#include "wizard/win/SelectDirPage.h"
#include "wizard/win/WizardForm.h"

namespace cw {

namespace {

// Sets a flag for the life of the scope.
class TFlagScope {
public:
  // The end of the scope clears the flag instead of restoring its earlier value, so two scopes on
  // one flag must not be nested: the inner one would end the outer one's protection.
  explicit TFlagScope(bool& Flag) : Flag(Flag) { Flag = true; }
  ~TFlagScope() { Flag = false; }

private:
  bool& Flag;
};

std::vector<std::string> FolderGroups() {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE h = FindFirstFileA((ExpandConstants("{group}") + "\\*").c_str(), &found);
  // A group folder that cannot be searched, such as one that does not exist, gives an empty list
  // and no error.
  if (h == INVALID_HANDLE_VALUE) return names;
  do {
    const std::string name = found.cFileName;
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && name != "." && name != "..") names.push_back(name);
  } while (FindNextFileA(h, &found));
  FindClose(h);
  return names;
}

// Asks Program Manager over DDE for its "GROUPS" item, a text with one group name per line, and
// splits it into names.
std::vector<std::string> ProgmanGroups() {
  std::vector<std::string> names;
  TDDE& dde = DDE();
  HSZ service = dde.CreateStringHandle(ProgmanService);
  HSZ item = nullptr;
  HCONV conv = nullptr;
  HDDEDATA data = nullptr;
  // Holds references, not copies, so it can be set up before the handles exist and still sees
  // those obtained later. On return or on an exception it frees just the ones that are set: the
  // data first, then the conversation, then the strings.
  struct TRelease {
    TDDE& D;
    HSZ& Service;
    HSZ& Item;
    HCONV& Conv;
    HDDEDATA& Data;
    ~TRelease() {
      if (Data) D.FreeDataHandle(Data);
      if (Conv) D.Disconnect(Conv);
      if (Item) D.FreeStringHandle(Item);
      if (Service) D.FreeStringHandle(Service);
    }
  } release{dde, service, item, conv, data};
  conv = dde.Connect(service, service);
  item = dde.CreateStringHandle("GROUPS");
  const void* bytes = nullptr;
  DWORD size = 0;
  dde.Request(conv, item, CF_TEXT, data, bytes, size);
  // The text is copied because the pointer is valid only until UnaccessData.
  std::string text(static_cast<const char*>(bytes), size);
  dde.UnaccessData(data);
  size_t start = 0;
  while (start < text.size()) {
    // Either line character ends a line. In "Main\r\nGames" the first line ends at index 4, the
    // "\n" at 5 yields an empty line that is dropped, and "Games" starts at 6.
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    // Cuts the line at the first zero byte, since the size of the data may include the text's
    // terminator and bytes after it.
    line.erase(std::find(line.begin(), line.end(), '\0'), line.end());
    if (!line.empty()) names.push_back(line);
    start = end + 1;
  }
  return names;
}

}  // namespace

std::vector<std::string> ExistingProgramGroups() { return Platform.UsingNewGUI ? FolderGroups() : ProgmanGroups(); }

TSelectProgramGroupPage::TSelectProgramGroupPage(const TWizardPageContext& Context)
    : TWizardPageContent(Context) {
  SelectStartMenuFolderLabel = Surface().Add<TLabel>(WizardLabelArgs("SelectStartMenuFolderLabel", {36, 8, 413, 13}));
  TEditArgs edit;
  edit.Name = "GroupEdit";
  edit.Bounds = {36, 32, 413, 21};
  edit.MaxLength = 63;
  edit.OnChange = [this] { GroupEditChange(); };
  GroupEdit = Surface().Add<TEdit>(edit);
  TListArgs list;
  list.Name = "GroupList";
  list.Bounds = {36, 56, 413, 157};
  list.Sorted = true;
  list.OnChange = [this] { GroupListClick(); };
  GroupList = Surface().Add<TListBox>(list);
  TCheckArgs check;
  check.Name = "NoIconsCheck";
  check.Bounds = {36, 223, 413, 17};
  check.Text = MessageTable[Facts().Summary.TaskShortcutsExist ? msgNoProgramGroupCheck2 : msgNoIconsCheck];
  check.Visible = HasOption(hfAllowNoShortcuts);
  // While the box is not offered it stays unticked whatever the choices say, and the
  // NoIconsCheckClick call below then stores false in them.
  check.Checked = HasOption(hfAllowNoShortcuts) && Choices().NoIcons;
  check.OnClick = [this] { NoIconsCheckClick(); };
  NoIconsCheck = Surface().Add<TCheckBox>(check);

  const int grown = SetGrowingLabel(*SelectStartMenuFolderLabel, WizardText(MessageTable[msgSelectStartMenuFolderLabel]));
  GroupEdit->IncTop(grown);
  GroupList->IncTopDecHeight(grown);
  // A caption too long for one line wraps; the box grows upwards, into the list.
  const int checkGrown = GrowCheckToCaption(*NoIconsCheck);
  NoIconsCheck->SetTop(NoIconsCheck->Top() - checkGrown);
  GroupList->SetHeight(GroupList->Height() - checkGrown);
  {
    // Holds back the list lookup while the text is set; the direct calls below then bring list,
    // colours and choices into line.
    TFlagScope quiet(Updating);
    GroupEdit->SetText(Choices().GroupValue);
  }
  GroupEditChange();
  NoIconsCheckClick();
}

// The existing folders are looked up when the page is first shown, not at the start.
void TSelectProgramGroupPage::Activate() {
  if (GroupListFilled) return;
  // Set before the lookup, so a failed one is not repeated each time the page is shown.
  GroupListFilled = true;
  FillGroupList();
  // The edit's name can be selected only now that the list has items. NoIconsCheckClick must come
  // second, because it removes that selection again when shortcuts are turned off.
  GroupEditChange();
  NoIconsCheckClick();
}

std::string TSelectProgramGroupPage::Description() const {
  return WizardText(MessageTable[msgSelectStartMenuFolderDesc]);
}

void TSelectProgramGroupPage::FillGroupList() {
  try {
    for (const std::string& name : ExistingProgramGroups()) GroupList->AddItem(name);
  } catch (...) {
    // No list of groups is no reason to stop: the user can still type one.
  }
}

TControl* TSelectProgramGroupPage::FocusControl() {
  // A ticked box disables the edit, which then cannot take the focus.
  return NoIconsCheck->Visible() && NoIconsCheck->Checked() ? static_cast<TControl*>(NoIconsCheck) : GroupEdit;
}

void TSelectProgramGroupPage::GroupEditChange() {
  // Stored even while Updating is set; the flag holds back only the work on the list.
  Choices().GroupValue = GroupEdit->Text();
  if (Updating) return;
  const int found = GroupList->FindItem(GroupEdit->Text());
  // A selection that is already right is left alone.
  if (found != GroupList->ItemIndex()) {
    TFlagScope quiet(Updating);
    GroupList->SetItemIndex(found);
  }
}

void TSelectProgramGroupPage::GroupListClick() {
  // Ignores selections made by GroupEditChange and a list with nothing selected.
  if (Updating || GroupList->ItemIndex() < 0) return;
  TFlagScope quiet(Updating);
  GroupEdit->SetText(GroupList->Item(GroupList->ItemIndex()));
  Choices().GroupValue = GroupEdit->Text();
}

// Also called directly, by the constructor and Activate, to apply the box's present state. Turning
// shortcuts off clears the list's selection but leaves the edit's text, so the name is still there
// when they are turned on again.
void TSelectProgramGroupPage::NoIconsCheckClick() {
  const bool enabled = !NoIconsCheck->Checked();
  Choices().NoIcons = NoIconsCheck->Checked();
  GroupEdit->SetEnabled(enabled);
  GroupList->SetEnabled(enabled);
  GroupEdit->SetColor(enabled ? clWindow : clBtnFace);
  GroupList->SetColor(enabled ? clWindow : clBtnFace);
  if (!enabled) GroupList->SetItemIndex(-1);
}

bool TSelectProgramGroupPage::Validate() {
  // Without shortcuts the name is not used, so even an empty or bad one passes.
  if (NoIconsCheck->Checked()) return true;
  // Double backslashes go first, so removing one at each end is enough: "\Games\Chess\" becomes
  // "Games\Chess". A lone "\" is used up by the first removal, and the empty test protects the
  // second.
  std::string s = RemoveDoubleBackslashes(Trim(GroupEdit->Text()));
  if (!s.empty() && s.front() == '\\') s.erase(0, 1);
  if (!s.empty() && s.back() == '\\') s.pop_back();
  // Shows the cleaned name before any message, so the message matches what the user sees.
  GroupEdit->SetText(s);
  if (s.empty()) {
    MsgBox(MessageTable[msgMustEnterGroupName], "", mbError, MB_OK);
    return false;
  }
  // Passing true leaves out the extra characters for older systems, and of those the comma is
  // added back. A backslash is allowed in the new shell, where it separates nested folders, but
  // refused for Program Manager, whose groups do not nest.
  std::string forbidden = ForbiddenDirChars(true) + ",";
  if (!Platform.UsingNewGUI) forbidden = "\\" + forbidden;
  // The search starts at index 0, as a group name has no drive part to step over.
  if (FindForbiddenChar(s, forbidden) != std::string::npos) {
    MsgBox(FormatMsg(msgBadGroupName, {SpacedOut(forbidden)}), "", mbError, MB_OK);
    return false;
  }
  return true;
}

}  // namespace cw
