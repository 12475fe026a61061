/*
 * Checks the decisions behind the wizard pages without any window: directory, group, setup type,
 * components and tasks. Choices are built from the setup data, the command line switches and the
 * previous installation's choices, and the tests mostly ask which of these sources wins. After
 * that, clicks change the state, where type and component ticks influence each other and the task
 * list depends on the components. The fixture holds the three inputs; a test changes them and then
 * builds new choices, since the starting values are settled during construction.
 */
#include "wizard/WizardChoices.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "common/RunState.h"
#include "common/TestConstantHost.h"

namespace cw {
namespace {

template <typename Enum>
TFlagSet<Enum> Flags(std::initializer_list<Enum> List) {
  TFlagSet<Enum> s;
  for (Enum f : List) s.Include(f);
  return s;
}

// The description differs from the name, so a result shows which of the two was returned.
TTypeItem Type(const std::string& Name, bool Custom = false) {
  TTypeItem t;
  t.Name = Name;
  t.Description = Name + " installation";
  if (Custom) t.Options.Include(tyCustom);
  return t;
}

TComponentItem Component(const std::string& Name, const std::string& Types, bool Fixed = false) {
  TComponentItem c;
  c.Name = Name;
  c.Description = Name + " files";
  c.Types = Types;
  if (Fixed) c.Options.Include(cpFixed);
  return c;
}

// The ampersand marks an accelerator key in the description. Task descriptions are expected back
// without it, so the mark also tests its removal.
TTaskItem Task(const std::string& Name, const std::string& Components = "",
               std::initializer_list<TTaskFlag> Options = {}, const std::string& Group = "") {
  TTaskItem t;
  t.Name = Name;
  t.Description = "&" + Name;
  t.Components = Components;
  t.GroupDescription = Group;
  t.Options = Flags(Options);
  return t;
}

class WizardChoices : public ::testing::Test {
protected:
  // The two directories tell the sources apart: the Windows directory is the result when no
  // product directory is created, and the Program Files one is what the constant in the default
  // directory expands to.
  void SetUp() override {
    Switches.WindowsDir = "C:\\WINDOWS";
    Host.Facts.Dirs.ProgramFilesDir = "C:\\Program Files";
    Data.InstallHeader.DefaultInstallDir = "{pf}\\My App";
    Data.InstallHeader.DefaultMenuFolder = "My App";
    Data.InstallHeader.Options = Flags({hfCreateProductDir});
  }
  void Option(THeaderFlag Flag) { Data.InstallHeader.Options.Include(Flag); }
  // Types Full (main, help), Compact (main) and Custom; help is fixed in every type.
  void FullCompactCustom() {
    Data.ItemLists.Types = {Type("full"), Type("compact"), Type("custom", true)};
    Data.ItemLists.Components = {Component("main", "full,compact"),
                                 Component("help", "full,compact,custom", true),
                                 Component("extra", "full")};
  }
  // Builds from the fixture's current inputs, so a change to them needs another call to take
  // effect.
  TWizardChoices Make() const { return TWizardChoices(Data, Switches, Previous); }

  test::TTestConstantHost Host;
  TSetupData Data;
  TChoiceSwitches Switches;
  TPreviousChoices Previous;
};

// Outer spaces go, runs of backslashes become one and a trailing one is dropped, with two
// exceptions: a drive root keeps its backslash, since "C:" alone means something else to Windows,
// and a network name keeps its first two.
TEST(DirValue, NormalizedAsTheDirectoryPageLeavesIt) {
  const struct {
    const char* In;
    const char* Out;
  } cases[] = {
      {"  C:\\Apps\\X\\  ", "C:\\Apps\\X"},
      {"C:\\\\Apps\\\\\\\\X", "C:\\Apps\\X"},
      {"C:\\", "C:\\"},
      {"C:\\\\", "C:\\"},
      {"\\\\server\\\\share\\", "\\\\server\\share"},  // a UNC name keeps its leading pair
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(NormalizeDirValue(c.In), c.Out) << c.In;
}

// A single ampersand is removed, a doubled one stands for a literal one, and one at the very end
// has no character to mark and stays.
TEST(RemoveAccelChar, Ampersands) {
  EXPECT_EQ(RemoveAccelChar("&Desktop icon"), "Desktop icon");
  EXPECT_EQ(RemoveAccelChar("Fish && Chips"), "Fish & Chips");
  EXPECT_EQ(RemoveAccelChar("End&"), "End&");
}

// Without a product directory the Windows directory wins over everything. Otherwise the switch
// comes first, provided the page is shown, then the previous directory if its option is set, then
// the default. The previous directory is still reported when the switch overrides it, but stays
// empty without the option.
TEST_F(WizardChoices, DirectoryValue) {
  const struct {
    const char* Name;
    std::initializer_list<THeaderFlag> Options;
    const char* CmdDir;
    const char* PrevDir;
    const char* Dir;
    const char* PrevAppDir;
  } cases[] = {
      {"default", {hfCreateProductDir}, "", "D:\\Old", "C:\\Program Files\\My App", ""},
      {"switch", {hfCreateProductDir}, "E:\\Given\\", "", "E:\\Given", ""},
      {"switch ignored with hidden page", {hfCreateProductDir, hfHideDirPage}, "E:\\Given", "",
       "C:\\Program Files\\My App", ""},
      {"no product dir", {}, "E:\\Given", "D:\\Old", "C:\\WINDOWS", ""},
      {"previous reused", {hfCreateProductDir, hfReusePrevDir}, "", "D:\\Old", "D:\\Old", "D:\\Old"},
      {"switch over previous", {hfCreateProductDir, hfReusePrevDir}, "E:\\Given", "D:\\Old",
       "E:\\Given", "D:\\Old"},
      {"empty previous", {hfCreateProductDir, hfReusePrevDir}, "", "", "C:\\Program Files\\My App",
       ""},
  };
  for (const auto& c : cases) {
    Data.InstallHeader.Options = Flags(c.Options);
    Switches.Dir = c.CmdDir;
    Previous.AppDir = c.PrevDir;
    const TWizardChoices choices = Make();
    EXPECT_EQ(choices.Result().Dir, c.Dir) << c.Name;
    EXPECT_EQ(choices.PrevAppDir, c.PrevAppDir) << c.Name;
  }
}

// The same order as for the directory: switch, previous group, default. With a hidden page the
// switch is ignored and the previous group can still win. The switch for no icons has an effect
// just where the option allows it, so the first case stays false although the switch is given.
TEST_F(WizardChoices, GroupAndNoIcons) {
  const struct {
    const char* Name;
    std::initializer_list<THeaderFlag> Options;
    const char* CmdGroup;
    const char* PrevGroup;
    bool CmdNoIcons;
    const char* Group;
    bool NoIcons;
  } cases[] = {
      {"default", {}, "", "Old", true, "My App", false},
      {"switch", {hfReusePrevGroup}, "Given", "Old", false, "Given", false},
      {"switch ignored with hidden page", {hfHideGroupPage}, "Given", "", false, "My App", false},
      {"previous", {hfReusePrevGroup, hfHideGroupPage}, "Given", "Old", false, "Old", false},
      {"no icons allowed", {hfAllowNoShortcuts}, "", "", true, "My App", true},
  };
  for (const auto& c : cases) {
    Data.InstallHeader.Options = Flags(c.Options);
    Switches.Group = c.CmdGroup;
    Switches.NoIcons = c.CmdNoIcons;
    Previous.Group = c.PrevGroup;
    const TWizardChoices choices = Make();
    EXPECT_EQ(choices.GroupValue, c.Group) << c.Name;
    EXPECT_EQ(choices.NoIcons, c.NoIcons) << c.Name;
  }
}

// The order for the type is: named components select the custom type, then the type switch, then
// the previous type, then the first type. Named components are ticked exactly as given, so even
// the fixed help is left out. A previous custom type starts from the first type's ticks and then
// applies both lists: main, help and extra, less the deselected extra.
TEST_F(WizardChoices, InitialTypeAndTicks) {
  using L = TNameList;
  const struct {
    const char* Name;
    bool ReusePrevType;
    L CmdComponents;
    const char* PrevType;
    L PrevSelected, PrevDeselected;
    int Type;
    L Ticks;
    // The default lets the cases that do not use the type switch end earlier.
    const char* CmdType = "";
  } cases[] = {
      {"first type", false, {}, "", {}, {}, 0, {"main", "help", "extra"}},
      {"switch: named only, custom type", false, {"EXTRA"}, "compact", {}, {}, 2, {"extra"}},
      {"previous custom: first type then previous ticks", true, {}, "custom", {"main"}, {"extra"},
       2, {"main", "help"}},
      {"previous non-custom: its own ticks", true, {}, "compact", {"extra"}, {"main"}, 1,
       {"main", "help"}},
      {"previous ignored without the option", false, {}, "compact", {}, {}, 0,
       {"main", "help", "extra"}},
      {"unknown previous type", true, {}, "gone", {"extra"}, {}, 0, {"main", "help", "extra"}},
      {"type switch: its ticks", false, {}, "", {}, {}, 1, {"main", "help"}, "COMPACT"},
      {"type switch wins over the previous type", true, {}, "custom", {"main"}, {"extra"}, 1,
       {"main", "help"}, "compact"},
      {"type and components switches: the custom type", false, {"EXTRA"}, "", {}, {}, 2, {"extra"},
       "compact"},
      {"custom type switch: its own ticks", false, {}, "", {}, {}, 2, {"help"}, "custom"},
  };
  // Filled once before the loop, because the expected pointer below refers to an element of this
  // list.
  FullCompactCustom();
  for (const auto& c : cases) {
    // Replaces the options, so the reuse option of one case does not carry over to the next.
    Data.InstallHeader.Options = Flags({hfCreateProductDir});
    if (c.ReusePrevType) Option(hfReusePrevType);
    Switches.Components = c.CmdComponents;
    Switches.Type = c.CmdType;
    Previous.SetupType = c.PrevType;
    Previous.SelectedComponents = c.PrevSelected;
    Previous.DeselectedComponents = c.PrevDeselected;
    const TWizardChoices choices = Make();
    const TInstallChoices result = choices.Result();
    EXPECT_EQ(choices.TypeIndex(), c.Type) << c.Name;
    // Compares addresses: the result points into the setup data and does not hold a copy, so that
    // data must outlive it.
    EXPECT_EQ(result.SetupType, &Data.ItemLists.Types[c.Type]) << c.Name;
    EXPECT_EQ(result.Components, c.Ticks) << c.Name;
  }
}

// Without types there is no current type and nothing is ticked by default, so the component switch
// is the sole source of ticks.
TEST_F(WizardChoices, WithoutTypesOrCustomType) {
  Data.ItemLists.Components = {Component("main", "full")};
  Switches.Components = {"main"};
  TWizardChoices noTypes = Make();
  EXPECT_EQ(noTypes.CurrentSetupType(), nullptr);
  EXPECT_EQ(noTypes.CheckedComponentNames(), TNameList{"main"});

  Switches.Components.clear();
  EXPECT_TRUE(Make().CheckedComponentNames().empty());

  // No custom type: /Components= ticks, the type stays the first one.
  Data.ItemLists.Types = {Type("full"), Type("compact")};
  Switches.Components = {"main"};
  Data.ItemLists.Components.push_back(Component("help", "full,compact"));
  const TWizardChoices typed = Make();
  EXPECT_EQ(typed.TypeIndex(), 0);
  EXPECT_EQ(typed.CheckedComponentNames(), TNameList{"main"});
}

TEST_F(WizardChoices, TypeAndTicksFollowEachOther) {
  FullCompactCustom();
  TWizardChoices choices = Make();
  // Compact: main and the fixed help.
  choices.SelectType(1);
  EXPECT_EQ(choices.CheckedComponentNames(), (TNameList{"main", "help"}));
  // Custom keeps the ticks and only re-applies the fixed component.
  choices.ClickComponent(1, false);
  // Help was unticked just before. Selecting the custom type leaves main alone and ticks help
  // again, as it is fixed there.
  choices.SelectType(2);
  EXPECT_EQ(choices.CheckedComponentNames(), (TNameList{"main", "help"}));
  // Back on Full, unticking main switches to Custom; ticking it again returns to Full.
  choices.SelectType(0);
  // Cleared by hand, so the flag seen below must come from the click.
  choices.TasksNeedRebuild = false;
  // The remaining help and extra fit neither full nor compact, so the type becomes custom, index
  // 2. Ticking main again restores exactly the set of full, index 0.
  choices.ClickComponent(0, false);
  EXPECT_EQ(choices.TypeIndex(), 2);
  EXPECT_TRUE(choices.TasksNeedRebuild);
  choices.ClickComponent(0, true);
  EXPECT_EQ(choices.TypeIndex(), 0);
  // Switching to Custom by a click forces the fixed component on.
  choices.ClickComponent(1, false);
  // With help forced on again, the ticks equal those of full, yet the type stays custom: the match
  // was judged on the click, before the fixed component was restored.
  EXPECT_EQ(choices.TypeIndex(), 2);
  EXPECT_TRUE(choices.ComponentChecked(1));
}

TEST_F(WizardChoices, TickNamedComponentsWithBothLists) {
  FullCompactCustom();
  TWizardChoices choices = Make();
  const TNameList selected{"Extra", "main"}, deselected{"MAIN", "help"};
  // No component belongs to a type of this name, so the ticks checked below come from the two
  // lists.
  choices.TickComponentsOfType("none", false);
  choices.TickNamedComponents(&selected, &deselected);  // Selected wins over Deselected
  // The names come in the order of the component list, not in that of the selected list, which
  // starts with "Extra".
  EXPECT_EQ(choices.CheckedComponentNames(), (TNameList{"main", "extra"}));
  // A null list is skipped. Unticking main and help leaves extra, returned here by its
  // description.
  choices.TickNamedComponents(nullptr, &deselected);
  EXPECT_EQ(choices.CheckedComponentNames(true), TNameList{"extra files"});
}

TEST_F(WizardChoices, TasksForTheComponentSelection) {
  Data.ItemLists.Types = {Type("full")};
  Data.ItemLists.Components = {Component("main", "full"), Component("help", "")};
  Data.ItemLists.Tasks = {Task("desktop"), Task("quicklaunch", "", {tsUnchecked}),
                          Task("helpicon", "help"), Task("mainicon", "main")};
  TWizardChoices choices = Make();
  // The type ticks main but not help, so helpicon is not offered. Of the three tasks that are,
  // quicklaunch starts unchecked, which leaves desktop and mainicon.
  EXPECT_EQ(choices.CheckedTaskNames(), (TNameList{"desktop", "mainicon"}));
  EXPECT_EQ(choices.CheckedTaskNames(true), (TNameList{"desktop", "mainicon"}));
  EXPECT_EQ(choices.TaskList().size(), 3u);  // helpicon does not apply
  // The list is rebuilt for the components passed here and not for the current ticks, so mainicon
  // gives way to helpicon.
  choices.BuildTaskList({"help"});
  EXPECT_EQ(choices.CheckedTaskNames(), (TNameList{"desktop", "helpicon"}));

  // There is no custom type, so the type stays full, but the ticks are reduced to help, and the
  // tasks are already built from them.
  Switches.Components = {"help"};
  const TWizardChoices silent = Make();  // built from the initial ticks
  EXPECT_EQ(silent.Result().Tasks, (TNameList{"desktop", "helpicon"}));
}

// Exclusive tasks become radio buttons when at least two of them share a group in the list. G has
// three; H has one left once h2 is dropped for its absent component; K has one beside an ordinary
// task. H and K therefore show check boxes.
TEST_F(WizardChoices, ExclusiveGroups) {
  Data.ItemLists.Tasks = {
      Task("g1", "", {tsExclusive}, "G"), Task("g2", "", {tsExclusive}, "G"),
      Task("g3", "", {tsExclusive, tsUnchecked}, "G"), Task("h1", "", {tsExclusive}, "H"),
      Task("h2", "", {tsExclusive, tsUnchecked}, "H"), Task("k1", "", {tsExclusive}, "K"),
      Task("free", "", {}, "K")};
  Data.ItemLists.Tasks[4].Components = "absent";  // H keeps one exclusive task: a check box
  TWizardChoices choices = Make();
  const auto& list = choices.TaskList();
  ASSERT_EQ(list.size(), 6u);
  const bool radios[] = {true, true, true, false, false, false};
  // A group starts where the group description changes: at g1, h1 and k1, which are positions 0, 3
  // and 4 after h2 is gone.
  const bool starts[] = {true, false, false, true, true, false};
  for (size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i].Radio, radios[i]) << list[i].Task->Name;
    EXPECT_EQ(list[i].StartsGroup, starts[i]) << list[i].Task->Name;
  }
  // The last checked radio of G wins; an unchecked one takes nothing away.
  EXPECT_EQ(choices.CheckedTaskNames(), (TNameList{"g2", "h1", "k1", "free"}));
  // Position 2 is g3. Checking it unchecks g2 and leaves the other groups as they are.
  choices.SetTaskChecked(2, true);
  EXPECT_EQ(choices.CheckedTaskNames(), (TNameList{"g3", "h1", "k1", "free"}));
}

TEST_F(WizardChoices, PreviousTasks) {
  Data.ItemLists.Tasks = {Task("a"),
                          Task("b", "", {tsUnchecked}),
                          Task("c", "", {tsNoInheritCheck}),
                          Task("d"),
                          Task("r1", "", {tsExclusive}, "R"),
                          Task("r2", "", {tsExclusive}, "R")};
  Previous.SelectedTasks = {"B", "c", "r1"};
  Previous.DeselectedTasks = {"a", "b"};
  // The previous lists are ignored here, so these are the defaults; r1 and r2 both start checked
  // and the later one takes the group.
  EXPECT_EQ(Make().CheckedTaskNames(), (TNameList{"a", "c", "d", "r2"}));  // without the option
  Option(hfReusePrevTasks);
  // b selected before wins over its Deselected entry; c is never inherited; d keeps its default;
  // r1 taken over unchecks r2.
  EXPECT_EQ(Make().CheckedTaskNames(), (TNameList{"b", "d", "r1"}));

  // /Tasks= checks exactly what it names, over defaults and the previous choices alike; a
  // radio it names unchecks its group's others, and an empty list checks nothing.
  Switches.Tasks = TNameList{"A", "r2"};
  TWizardChoices choices = Make();
  EXPECT_EQ(choices.CheckedTaskNames(), (TNameList{"a", "r2"}));
  choices.BuildTaskList({});  // a rebuild (the wizard's components page) keeps them
  EXPECT_EQ(choices.CheckedTaskNames(), (TNameList{"a", "r2"}));
  // An empty list still counts as a given switch, unlike no list at all, so even the tasks checked
  // by default are cleared.
  Switches.Tasks = TNameList{};
  EXPECT_TRUE(Make().CheckedTaskNames().empty());
}

}  // namespace
}  // namespace cw
