// The Select Components and Select Tasks pages inside a real wizard: the list's visibility rules,
// sizes in one unit, exclusive groups that get radio buttons only with two or more tasks, and
// pictures of both pages when CW_PICTURES names a folder.
#include <gtest/gtest.h>

#include <cstdlib>

#include "forms/FormsTestSupport.h"
#include "main/MainForm.h"
#include "wizard/WindowPicture.h"
#include "wizard/win/GroupRadioButton.h"
#include "wizard/win/SelectComponentsPage.h"
#include "wizard/win/SelectTasksPage.h"
#include "wizard/win/WizardForm.h"

namespace cw {
namespace {

// Each test changes the small product in SetupData if it needs to, builds a real wizard through
// MakeWizard and then looks up controls by name to check what the pages made of the data. The
// three helpers build the types, components and tasks of that product. The data and options must
// be complete before the wizard is made. The main form must exist by then too, because the wizard
// takes a reference to it.
TTypeItem Type(const std::string& Name, bool Custom) {
  TTypeItem t;
  t.Name = Name;
  t.Description = Name + " installation";
  if (Custom) t.Options.Include(tyCustom);
  return t;
}

// Types is a comma-separated list of type names and Size is in bytes. A fixed component is one the
// user cannot switch.
TComponentItem Component(const std::string& Name, const std::string& Types, int32_t Size, bool Fixed = false) {
  TComponentItem c;
  c.Name = Name;
  c.Description = Name + " files";
  c.Types = Types;
  c.Size = Size;
  if (Fixed) c.Options.Include(cpFixed);
  return c;
}

TTaskItem Task(const std::string& Name, const std::string& Group, bool Exclusive) {
  TTaskItem t;
  t.Name = Name;
  t.Description = "Do " + Name;
  t.GroupDescription = Group;
  if (Exclusive) t.Options.Include(tsExclusive);
  return t;
}

class ChoosePagesTest : public ::testing::Test {
protected:
  void SetUp() override {
    test::SetMessage(msgComponentSize1, "%1 KB");
    test::SetMessage(msgComponentSize2, "%1 MB");
    test::SetMessage(msgComponentsDiskSpaceMBLabel, "At least [mb] MB of free disk space is needed.");
    test::SetMessage(msgSelectComponentsLabel2, "Tick the parts of [name] to install; untick the rest.");
    test::SetMessage(msgSelectTasksLabel2, "Pick the extra tasks Setup should carry out while it installs [name].");
    test::SetMessage(msgButtonNext, "Next >");
    test::SetMessage(msgButtonBack, "< Back");
    test::SetMessage(msgButtonCancel, "Cancel");
    SetupData.InstallHeader.ProductName = "Demo";
    auto& lists = SetupData.ItemLists;
    lists.Types = {Type("Full", false), Type("Custom", true)};
    lists.Components = {Component("main", "Full,Custom", 3 * 1048576, true), Component("help", "Full", 10 * 1024),
                        Component("samples", "Full", 300 * 1024), Component("extras", "", 20 * 1024)};
    lists.Tasks = {Task("desktop", "", false), Task("openA", "Open with:", true), Task("openB", "Open with:", true),
                   Task("single", "Only one:", true)};
    TestRun.Facts.Summary.ComponentsExist = TestRun.Facts.Summary.TasksExist = true;
    CreateMainForm(TestRun.Facts, TestRun.Outcome);
  }
  void TearDown() override {
    Wizard.reset();
    FreeForms();
  }
  TWizardForm& MakeWizard(std::initializer_list<THeaderFlag> Options = {}) {
    for (THeaderFlag f : Options) SetupData.InstallHeader.Options.Include(f);
    Wizard = std::make_unique<TWizardForm>(*MainForm, TestRun.Facts);
    WizardForm = Wizard.get();
    // The two pages are made when something first asks for them.
    Wizard->FindPage(wpSelectComponents);
    Wizard->FindPage(wpSelectTasks);
    return *Wizard;
  }
  template <typename T>
  T* Named(const std::string& Name) {
    T* found = nullptr;
    Wizard->ForEachControl([&](TControl& c) {
      if (c.Name() == Name) found = dynamic_cast<T*>(&c);
    });
    return found;
  }
  void ShowPage(TWizardPage Page, const std::string& Picture) {
    Wizard->GoToPage(Page);
    const char* folder = getenv("CW_PICTURES");
    if (!folder) return;
    Wizard->Show();
    test::PumpUntilQuit();
    test::SaveWindowPicture(Wizard->Handle(), std::string(folder) + "\\" + Picture);
  }
  test::TTestRun TestRun;
  std::unique_ptr<TWizardForm> Wizard;
};

// Even the option to always show components does not bring up the list when no type is marked
// custom.
TEST_F(ChoosePagesTest, WithoutACustomTypeTheListStaysHidden) {
  SetupData.ItemLists.Types = {Type("Full", false), Type("Compact", false)};
  MakeWizard({hfAlwaysShowComponents});
  EXPECT_FALSE(Named<TNewCheckListBox>("ComponentsList")->Visible());
  EXPECT_FALSE(Named<TLabel>("ComponentsDiskSpaceLabel")->Visible());
}

TEST_F(ChoosePagesTest, SizesInOneUnitFixedItemsDisabledAndTheSpaceLabel) {
  MakeWizard({hfAlwaysShowComponents, hfShowComponentSizes});
  auto* list = Named<TNewCheckListBox>("ComponentsList");
  ASSERT_TRUE(list);
  EXPECT_TRUE(list->Visible());
  EXPECT_EQ(list->SubItem(0), "3.0 MB");
  // 10 KB is about 0.01 MB and would round to 0.0; the smallest size shown is 0.1.
  EXPECT_EQ(list->SubItem(1), "0.1 MB") << "a 10 KB component in megabytes too";
  EXPECT_FALSE(list->ItemEnabled(0));
  EXPECT_TRUE(list->ItemEnabled(1));
  // The list items point straight at the components in SetupData, so that vector must not change
  // while the wizard exists.
  EXPECT_EQ(list->ItemObject(2), &SetupData.ItemLists.Components[2]);
  EXPECT_EQ(Named<TComboBox>("TypesCombo")->Item(1), "Custom installation");
  EXPECT_EQ(Named<TLabel>("ComponentsDiskSpaceLabel")->Text(), "At least 0.0 MB of free disk space is needed.")
      << "no files in this data";
  ShowPage(wpSelectComponents, "components_page.bmp");
}

TEST_F(ChoosePagesTest, OnlyAGroupOfTwoExclusiveTasksGetsRadioButtons) {
  // With the group page hidden, the tasks page comes directly after the components page, so one
  // Next is enough.
  MakeWizard({hfHideGroupPage});
  Wizard->GoToPage(wpSelectComponents);
  Wizard->NextButtonClick();  // arriving at the tasks page builds its controls
  ASSERT_EQ(Wizard->CurPageID(), wpSelectTasks);
  // Buttons are numbered by task and labels by group heading. That is why "TaskLabel0" belongs to
  // "Open with:", whose first button is "TaskButton1".
  EXPECT_TRUE(Named<TCheckBox>("TaskButton0"));
  auto* openA = Named<TGroupRadioButton>("TaskButton1");
  auto* openB = Named<TGroupRadioButton>("TaskButton2");
  ASSERT_TRUE(openA && openB);
  EXPECT_FALSE(openA->Checked()) << "of two checked exclusive tasks the last one stays checked";
  EXPECT_TRUE(openB->Checked());
  EXPECT_TRUE(Named<TCheckBox>("TaskButton3")) << "a group with one exclusive task gets a check box";
  EXPECT_EQ(Named<TLabel>("TaskLabel0")->Text(), "Open with:");
  EXPECT_EQ(Named<TLabel>("TaskLabel1")->Text(), "Only one:");
  // The rows are 24 units apart before scaling, so the expected distance follows the form's scale.
  EXPECT_EQ(openB->Top() - openA->Top(), Wizard->Scaled(24));
  openA->SetChecked(true);
  EXPECT_FALSE(openB->Checked());
  // Choosing "openA" removed "openB"; "desktop" and "single" were checked from the start and are
  // not affected.
  EXPECT_EQ(Wizard->Choices->CheckedTaskNames(), (TNameList{"desktop", "openA", "single"}));
  ShowPage(wpSelectTasks, "tasks_page.bmp");
}

}  // namespace
}  // namespace cw
