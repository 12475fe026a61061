// The folder and drive controls: the directory list over a real folder tree (chain,
// subdirectories, files and patterns, relative paths, failures that change nothing, opening
// items), the drive box linked to it, and the path label's shortening.
#include "wizard/win/DirectoryListBox.h"
#include "wizard/win/DriveComboBox.h"
#include "wizard/win/PathLabel.h"

#include <dbt.h>
#include <gtest/gtest.h>

#include "base/Exceptions.h"
#include "common/RunState.h"
#include "common/TestSupport.h"
#include "forms/FormsTestSupport.h"
#include "wizard/FolderPaths.h"
#include "wizard/WindowPicture.h"

namespace cw {
namespace {

using test::TTestForm;

// A folder tree of the test's own: Root\A\B, Root\A\Sys (system), Root\A\Hidden (hidden) and the
// file Root\A\f.txt. The process's current directory is put back afterwards.
class DirectoryListTest : public ::testing::Test {
protected:
  void SetUp() override {
    Saved = Current();
    for (const char* d : {"A", "A\\B", "A\\b2", "A\\Sys", "A\\Hidden"})
      CreateDirectoryA(Temp.File(d).c_str(), nullptr);
    SetFileAttributesA(Temp.File("A\\Sys").c_str(), FILE_ATTRIBUTE_SYSTEM);
    SetFileAttributesA(Temp.File("A\\Hidden").c_str(), FILE_ATTRIBUTE_HIDDEN);
    Temp.Write("A\\f.txt", "x");
    List = Form.Add<TNewDirectoryListBox>(TNewDirectoryListBoxArgs{});
    List->OnChange = [this] { ++Changes; };
  }
  void TearDown() override { SetCurrentDirectoryA(Saved.c_str()); }
  static std::string Current() {
    char b[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, b);
    return b;
  }
  std::vector<std::string> Items() const {
    std::vector<std::string> v;
    for (int i = 0; i < List->Count(); ++i) v.push_back(List->Item(i));
    return v;
  }
  std::string Saved;
  test::TTempDir Temp;
  TTestForm Form;
  TNewDirectoryListBox* List = nullptr;
  int Changes = 0;
};

TEST_F(DirectoryListTest, ShowsTheChainThenVisibleSubdirectoriesInOrder) {
  EXPECT_EQ(ComparePaths(List->Directory(), Saved), 0) << "a new list shows the current directory";
  List->SetDirectory(Temp.File("A"));
  EXPECT_EQ(ComparePaths(Current(), Temp.File("A")), 0) << "the process follows the list";
  EXPECT_EQ(Changes, 1);
  const auto chain = DirectoryChain(List->Directory());
  const auto items = Items();
  ASSERT_EQ(items.size(), chain.size() + 3);
  EXPECT_EQ(items[0], DirectoryRoot(List->Directory()));
  EXPECT_EQ(List->ItemKind(static_cast<int>(chain.size()) - 1), dikCurrent);
  EXPECT_EQ(List->ItemIndex(), static_cast<int>(chain.size()) - 1) << "the directory itself is selected";
  const std::vector<std::string> subdirs(items.end() - 3, items.end());
  EXPECT_EQ(subdirs, (std::vector<std::string>{"B", "b2", "Sys"})) << "case-blind order, no hidden folder";
  EXPECT_EQ(List->ItemKind(List->Count() - 1), dikClosed);
  EXPECT_EQ(List->ItemPath(List->Count() - 1), Temp.File("A\\Sys"));
  EXPECT_EQ(List->ItemPath(List->Count()), "");
}

TEST_F(DirectoryListTest, FilesPatternsAndRelativePaths) {
  List->SetDirectory(Temp.File("A\\f.txt"));
  EXPECT_EQ(ComparePaths(List->Directory(), Temp.File("A")), 0) << "a file shows its folder";
  List->SetDirectory(Temp.File("A\\B\\*.x"));
  EXPECT_EQ(ComparePaths(List->Directory(), Temp.File("A\\B")), 0) << "a pattern shows its folder";
  List->SetDirectory("..\\b2");
  EXPECT_EQ(ComparePaths(List->Directory(), Temp.File("A\\b2")), 0);
  List->SetDirectory(Temp.File("A"));
  List->SetDirectory("Sys");
  EXPECT_EQ(ComparePaths(List->Directory(), Temp.File("A\\Sys")), 0) << "relative to the current directory";
}

TEST_F(DirectoryListTest, AnUnreachableFolderRaisesAndChangesNothing) {
  List->SetDirectory(Temp.File("A"));
  const auto before = Items();
  const int changes = Changes;
  EXPECT_THROW(List->SetDirectory(Temp.File("A\\Missing")), EInOutError);
  EXPECT_THROW(List->SetDirectory(Temp.File("Missing\\Deeper")), EInOutError);
  EXPECT_EQ(ComparePaths(List->Directory(), Temp.File("A")), 0);
  EXPECT_EQ(ComparePaths(Current(), Temp.File("A")), 0);
  EXPECT_EQ(Items(), before);
  EXPECT_EQ(Changes, changes);
}

TEST_F(DirectoryListTest, DoubleClickAndEnterOpenItems) {
  List->SetDirectory(Temp.File("A\\B"));
  const int parent = static_cast<int>(DirectoryChain(List->Directory()).size()) - 2;
  List->SetItemIndex(parent);
  SendMessageA(List->Handle(), WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(ComparePaths(List->Directory(), Temp.File("A")), 0) << "Enter on the parent moves up";

  List->SetItemIndex(List->Count() - 1);  // Sys, the last subdirectory
  RECT r{};
  SendMessageA(List->Handle(), LB_GETITEMRECT, List->Count() - 1, reinterpret_cast<LPARAM>(&r));
  SendMessageA(List->Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(r.left + 30, r.top + 2));
  EXPECT_EQ(ComparePaths(List->Directory(), Temp.File("A\\Sys")), 0) << "a double click moves in";
}

TEST_F(DirectoryListTest, ADriveRootIsOneCurrentItemAndHeightFollowsTheFont) {
  List->SetDirectory("C:\\");
  ASSERT_GE(List->Count(), 1);
  EXPECT_EQ(List->Item(0), "C:\\");
  EXPECT_EQ(List->ItemKind(0), dikCurrent);
  if (List->Count() > 1) {
    EXPECT_EQ(List->ItemKind(1), dikClosed);
  }
  EXPECT_GE(List->ItemHeight(), 16);
}

TEST_F(DirectoryListTest, TheDriveBoxFollowsAndMovesTheList) {
  auto* drives = Form.Add<TNewDriveComboBox>(TNewDriveComboBoxArgs{});
  drives->SetDirList(List);
  List->SetDirectory(Temp.File("A"));
  EXPECT_EQ(drives->Drive(), static_cast<char>(std::tolower(Temp.Path[0])));
  int listed = 0;
  for (DWORD mask = GetLogicalDrives(); mask; mask &= mask - 1) ++listed;
  EXPECT_EQ(drives->Count(), listed);
  const int c = drives->ItemIndex();
  ASSERT_GE(c, 0);
  EXPECT_EQ(drives->ItemText(c).substr(0, 3), "c: ");
  drives->SetTextCase(tcUpperCase);
  EXPECT_EQ(drives->ItemText(c).substr(0, 3), "C: ");
  EXPECT_EQ(drives->Drive(), 'C');

  // The user picks another drive: the list moves to it and back again with SetDirectory.
  for (int i = 0; i < drives->Count(); ++i) {
    if (i == c) continue;
    const char letter = static_cast<char>('A' + drives->ItemDrive(i));
    if (GetDriveTypeA((std::string(1, letter) + ":\\").c_str()) != DRIVE_FIXED) continue;
    SendMessageA(drives->Handle(), CB_SETCURSEL, i, 0);
    SendMessageA(Form.Handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(drives->Handle()), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(drives->Handle()));
    EXPECT_EQ(std::toupper(List->Directory()[0]), letter);
    List->SetDirectory(Temp.File("A"));
    EXPECT_EQ(drives->ItemIndex(), c) << "the list's drive change shows in the box";
    break;
  }

  // A volume arriving makes the box list the drives again and drop its pictures.
  UpdateWindow(drives->Handle());
  DEV_BROADCAST_HDR header{};
  header.dbch_size = sizeof header;
  header.dbch_devicetype = 2;  // a volume
  SendMessageA(Application.Handle(), WM_DEVICECHANGE, 0x8000, reinterpret_cast<LPARAM>(&header));
  EXPECT_EQ(drives->PictureMask(), 0u);
  EXPECT_EQ(drives->Count(), listed);
  EXPECT_EQ(drives->ItemIndex(), c);
}

TEST(NewPathLabel, ShowsThePathShortenedToItsWidth) {
  TTestForm form;
  TNewPathLabelArgs args;
  args.Bounds = {8, 8, 100, 13};
  auto* label = form.Add<TNewPathLabel>(args);
  label->SetText("C:\\Program Files\\Company\\Application\\data\\file.txt");
  const std::string shown = label->DisplayText();
  EXPECT_EQ(shown.substr(0, 6), "C:\\...") << shown;
  EXPECT_EQ(shown.substr(shown.size() - 9), "\\file.txt");
  label->SetWidth(2);
  EXPECT_EQ(label->DisplayText(), "file.txt");
}

// Renders the controls to a picture for looking at when CW_PICTURES names a folder.
TEST(FolderControlsPicture, RendersTheControls) {
  const char* folder = getenv("CW_PICTURES");
  if (!folder) GTEST_SKIP() << "CW_PICTURES not set";
  // The shell's icons instead of our bitmaps (decided once per process, so run this test alone).
  if (getenv("CW_SHELL_ICONS")) Platform.UsingNewGUI = true;
  TTestForm form(300, 220);
  auto* list = form.Add<TNewDirectoryListBox>(TNewDirectoryListBoxArgs{});
  list->SetBounds(8, 8, 280, 120);
  auto* drives = form.Add<TNewDriveComboBox>(TNewDriveComboBoxArgs{});
  drives->SetBounds(8, 136, 280, 22);
  drives->SetDirList(list);
  list->SetDirectory("C:\\windows\\system32");
  TNewPathLabelArgs args;
  args.Bounds = {8, 170, 200, 13};
  auto* label = form.Add<TNewPathLabel>(args);
  label->SetText("C:\\Program Files\\Company\\Application\\data\\file.txt");
  form.Show();
  test::PumpUntilQuit();
  test::SaveWindowPicture(form.Handle(), std::string(folder) + "\\folder-controls.bmp");
}

}  // namespace
}  // namespace cw
