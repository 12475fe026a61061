// Group radio buttons: checking one unchecks exactly the buttons of the same parent and the same
// (case-sensitive) group name; a click checks; checking again fires nothing.
#include "wizard/win/GroupRadioButton.h"

#include <gtest/gtest.h>

#include "forms/FormsTestSupport.h"
#include "forms/LayoutControls.h"

namespace cw {
namespace {

// Five buttons are made on a form and on a panel inside it, differing in group name, letter case
// or parent. They are checked in turn while one shared counter records each OnClick. The states
// are read from the controls and also from their windows, so a difference between the two would
// show. The order of steps matters, because the counter runs on through the whole test.
TEST(GroupRadioButton, CheckingUnchecksOnlyTheSameGroupOfTheSameParent) {
  test::TTestForm form;
  TPanelArgs panelArgs;
  panelArgs.Bounds = {0, 150, 300, 100};
  TPanel* panel = form.Add<TPanel>(panelArgs);
  int clicks = 0;
  auto make = [&](TWinContainer* Parent, const std::string& Group, int Top) {
    TGroupRadioButtonArgs a;
    a.Group = Group;
    a.Bounds = {8, Top, 200, 17};
    a.Text = Group;
    a.OnClick = [&clicks] { ++clicks; };
    return Parent->Add<TGroupRadioButton>(a);
  };
  TGroupRadioButton* g1 = make(&form, "G", 8);
  TGroupRadioButton* g2 = make(&form, "G", 28);
  TGroupRadioButton* lower = make(&form, "g", 48);
  TGroupRadioButton* empty = make(&form, "", 68);
  TGroupRadioButton* elsewhere = make(panel, "G", 8);
  // These four belong to four different groups, so none of them unchecks another and each fires
  // once.
  for (TGroupRadioButton* b : {g2, lower, empty, elsewhere}) b->SetChecked(true);
  EXPECT_EQ(clicks, 4);
  g1->SetChecked(true);
  EXPECT_TRUE(g1->Checked());
  EXPECT_FALSE(g2->Checked());
  EXPECT_TRUE(lower->Checked()) << "group names differing in case are different groups";
  EXPECT_TRUE(empty->Checked());
  EXPECT_TRUE(elsewhere->Checked()) << "another parent is another group";
  EXPECT_EQ(SendMessageA(g2->Handle(), BM_GETCHECK, 0, 0), BST_UNCHECKED) << "the window shows it";
  EXPECT_TRUE(GetWindowLongA(g1->Handle(), GWL_STYLE) & WS_TABSTOP);
  EXPECT_FALSE(GetWindowLongA(g2->Handle(), GWL_STYLE) & WS_TABSTOP) << "only the checked one is a tab stop";
  // The count rises from 4 to 5 for g1 alone: the button that is unchecked on the way, g2, fires
  // nothing.
  EXPECT_EQ(clicks, 5);
  g1->SetChecked(true);
  EXPECT_EQ(clicks, 5) << "checking a checked button fires no click";

  // A click (the button's notification) checks it.
  SendMessageA(form.Handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(g2->Handle()), BN_CLICKED),
               reinterpret_cast<LPARAM>(g2->Handle()));
  // The notification was sent to the form, the parent window, just as the button would send it, so
  // the form has to pass it on to the right control.
  EXPECT_TRUE(g2->Checked());
  EXPECT_FALSE(g1->Checked());
}

}  // namespace
}  // namespace cw
