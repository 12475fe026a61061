// The checklist box: item state defaults and writes, toggling by mouse and space on enabled
// items only, the grayed cycle, state that stays with its item, and the drawing.
#include "wizard/win/CheckListBox.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "forms/FormsTestSupport.h"
#include "wizard/WindowPicture.h"

namespace cw {
namespace {

class CheckListTest : public ::testing::Test {
protected:
  void SetUp() override {
    TNewCheckListBoxArgs args;
    args.Bounds = {8, 8, 300, 120};
    args.OnClickCheck = [this](int Index) { Clicks.push_back(Index); };
    List = Form.Add<TNewCheckListBox>(args);
    for (const char* s : {"Program files", "Help files", "Samples"}) List->AddItem(s);
  }
  // A press of the left button at X pixels into item Index (a double click with Double).
  void Click(int Index, int X, bool Double = false) {
    const RECT r = List->ItemRect(Index);
    const LPARAM at = MAKELPARAM(r.left + X, (r.top + r.bottom) / 2);
    SendMessageA(List->Handle(), Double ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(List->Handle(), WM_LBUTTONUP, 0, at);
  }
  int BoxX() const { return List->Offset() + 2; }
  int TextX() const { return List->Offset() + List->CheckWidth() + 20; }
  void Space() { SendMessageA(List->Handle(), WM_KEYDOWN, VK_SPACE, 0); }

  test::TTestForm Form;
  TNewCheckListBox* List = nullptr;
  std::vector<int> Clicks;
};

TEST_F(CheckListTest, FreshAndOutOfRangeItemsReadTheDefaults) {
  for (int i : {0, -1, 3}) {
    EXPECT_FALSE(List->Checked(i));
    EXPECT_EQ(List->State(i), cbUnchecked);
    EXPECT_TRUE(List->ItemEnabled(i));
    EXPECT_EQ(List->ItemObject(i), nullptr);
  }
  List->SetChecked(7, true);  // ignored
  EXPECT_EQ(List->Count(), 3);
  List->SetState(1, cbGrayed);
  EXPECT_TRUE(List->Checked(1)) << "grayed counts as checked";
  List->SetChecked(1, true);
  EXPECT_EQ(List->State(1), cbChecked);
  EXPECT_TRUE(Clicks.empty()) << "the program's writes are no user clicks";
  EXPECT_EQ(List->ItemHeight(), 16) << "a 13-pixel font gives the 16-pixel minimum";
}

TEST_F(CheckListTest, ClicksOnTheBoxCycleTheStates) {
  struct {
    bool AllowGrayed;
    TCheckBoxState After[3];
  } cases[] = {
      {false, {cbChecked, cbUnchecked, cbChecked}},
      {true, {cbGrayed, cbChecked, cbUnchecked}},
  };
  for (const auto& c : cases) {
    List->AllowGrayed = c.AllowGrayed;
    List->SetState(0, cbUnchecked);
    for (TCheckBoxState expected : c.After) {
      Click(0, BoxX());
      EXPECT_EQ(List->State(0), expected) << "AllowGrayed " << c.AllowGrayed;
    }
  }
  EXPECT_EQ(Clicks, std::vector<int>(6, 0));
}

TEST_F(CheckListTest, TextClickSelectsDoubleClickAndSpaceToggle) {
  Click(1, TextX());
  EXPECT_EQ(List->ItemIndex(), 1);
  EXPECT_FALSE(List->Checked(1)) << "a click on the text only selects";
  Click(1, TextX(), true);
  EXPECT_TRUE(List->Checked(1)) << "a double click on the text toggles";
  Space();
  EXPECT_FALSE(List->Checked(1));
  EXPECT_EQ(Clicks, (std::vector<int>{1, 1}));
}

TEST_F(CheckListTest, DisabledItemsAndADisabledListNeverToggle) {
  List->SetItemEnabled(2, false);
  List->SetChecked(2, true);
  List->SetItemIndex(2);
  Click(2, BoxX());
  Click(2, TextX(), true);
  Space();
  EXPECT_TRUE(List->Checked(2));
  List->SetEnabled(false);
  List->SetItemIndex(0);
  Space();
  EXPECT_FALSE(List->Checked(0));
  EXPECT_TRUE(Clicks.empty());
}

TEST_F(CheckListTest, StateStaysWithItsItemWhenOthersComeAndGo) {
  int object = 0;
  List->SetChecked(1, true);
  List->SetItemObject(1, &object);
  List->SetSubItem(1, "2.5 MB");
  List->InsertItem(0, "First");
  List->DeleteItem(1);  // the old item 0
  EXPECT_EQ(List->Item(0), "First");
  EXPECT_EQ(List->Item(1), "Help files");
  EXPECT_TRUE(List->Checked(1));
  EXPECT_EQ(List->ItemObject(1), &object);
  EXPECT_EQ(List->SubItem(1), "2.5 MB");
  EXPECT_FALSE(List->Checked(0));
}

TEST_F(CheckListTest, DrawsBoxesStatesAndSubItems) {
  const char* folder = getenv("CW_PICTURES");
  if (!folder) GTEST_SKIP() << "CW_PICTURES not set";
  List->SetChecked(0, true);
  List->SetSubItem(0, "12.4 MB");
  List->SetState(1, cbGrayed);
  List->SetSubItem(1, "a sub-item much too long for the room that is left over here");
  List->SetItemEnabled(2, false);
  List->SetChecked(2, true);
  List->AddItem("Selected and disabled");
  List->SetItemEnabled(3, false);
  List->SetItemIndex(3);
  TNewCheckListBoxArgs flat;
  flat.Bounds = {8, 136, 300, 60};
  flat.Flat = true;
  auto* flatList = Form.Add<TNewCheckListBox>(flat);
  flatList->AddItem("Flat look");
  flatList->SetChecked(0, true);
  Form.Show();
  test::PumpUntilQuit();
  test::SaveWindowPicture(Form.Handle(), std::string(folder) + "\\checklist.bmp");
}

}  // namespace
}  // namespace cw
