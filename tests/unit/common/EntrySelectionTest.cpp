/*
 * Checks which entries of a setup are processed, given the selected components and tasks, the
 * entry's Check function, the silent level and the wish for no icons. The fixture installs a
 * script that records the Check calls, so a test can also prove whether the script was asked at
 * all. The script and the silent level are global state, which TearDown resets.
 */
#include "common/EntrySelection.h"

#include <gtest/gtest.h>

#include "TestScriptEvents.h"
#include "common/RunState.h"

namespace cw {
namespace {

// A script whose Check functions answer from a table and record the calls.
class EntrySelection : public ::testing::Test {
protected:
  void SetUp() override {
    Script.OnCheck = [this](const std::string& Name) {
      Calls.push_back(Name);
      return Name == "IsTrue";
    };
    SetScriptEvents(&Script);
  }
  void TearDown() override {
    // Script dies with the fixture, so the global pointer must go first.
    SetScriptEvents(nullptr);
    SetupData.InstallHeader.QuietLevel = qlNormal;
  }
  TTestScriptEvents Script;
  std::vector<std::string> Calls;
};

TEST_F(EntrySelection, ComponentsAndTasks) {
  // One selected name in the entry's list is enough, whatever its case: "Main,Help" passes with
  // only "help" selected. Components and tasks must both pass, so "help" with "quicklaunch" fails.
  const TNameList comps{"help"}, tasks{"desktopicon"}, none{};
  struct Case {
    const char* Components;
    const char* Tasks;
    bool Expected;
  } cases[] = {
      {"", "", true},
      {"Main,Help", "", true},
      {"Main", "", false},
      {"", "DesktopIcon", true},
      {"", "quicklaunch", false},
      {"help", "quicklaunch", false},
      {"\"Help\" Main", "desktopicon,x", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ShouldProcessEntry(&comps, &tasks, c.Components, c.Tasks, ""), c.Expected)
        << c.Components << "|" << c.Tasks;
  // An empty list means that nothing is selected and refuses the entry, whereas a null list
  // switches the test off.
  EXPECT_FALSE(ShouldProcessEntry(&none, &none, "main", "", ""));
  // No selection lists: the tests are off.
  EXPECT_TRUE(ShouldProcessEntry(nullptr, nullptr, "main", "task", ""));
  EXPECT_TRUE(Calls.empty());
}

TEST_F(EntrySelection, CheckRunsOnlyWhenTheSelectionPasses) {
  const TNameList comps{"main"};
  EXPECT_FALSE(ShouldProcessEntry(&comps, nullptr, "main", "", "IsFalse"));
  EXPECT_TRUE(ShouldProcessEntry(&comps, nullptr, "main", "", "IsTrue"));
  EXPECT_FALSE(ShouldProcessEntry(&comps, nullptr, "other", "", "IsTrue"));
  // "IsTrue" appears once although two entries name it: the one for "other" failed on its
  // component before the script was asked.
  EXPECT_EQ(Calls, (std::vector<std::string>{"IsFalse", "IsTrue"}));
  EXPECT_FALSE(ShouldProcessEntry(nullptr, nullptr, "", "", "IsFalse"));
}

TEST_F(EntrySelection, WithoutAScriptACheckIsTrue) {
  SetScriptEvents(nullptr);
  EXPECT_TRUE(ShouldProcessEntry(nullptr, nullptr, "", "", "IsFalse"));
  EXPECT_TRUE(Calls.empty());
}

TEST_F(EntrySelection, ScriptExceptionsPropagate) {
  Script.OnCheck = [](const std::string&) -> bool { throw std::runtime_error("boom"); };
  EXPECT_THROW(ShouldProcessEntry(nullptr, nullptr, "", "", "Any"), std::runtime_error);
}

TEST_F(EntrySelection, RunItemsAndSilentModes) {
  TRunItem skipIfSilent, skipIfNotSilent, plain;
  skipIfSilent.Options.Include(rnSkipIfSilent);
  skipIfNotSilent.Options.Include(rnSkipIfNotSilent);
  plain.Components = "main";
  const TNameList comps{"main"}, none{};
  for (uint8_t level : {qlNormal, qlSilent, qlVerySilent}) {
    SetupData.InstallHeader.QuietLevel = level;
    // Both silent levels count as silent for the two options.
    const bool silent = level != qlNormal;
    EXPECT_EQ(ShouldProcessRunItem(&comps, nullptr, skipIfSilent), !silent);
    EXPECT_EQ(ShouldProcessRunItem(&comps, nullptr, skipIfNotSilent), silent);
    EXPECT_TRUE(ShouldProcessRunItem(&comps, nullptr, plain));
    // The component test applies at every level, with or without a silent option.
    EXPECT_FALSE(ShouldProcessRunItem(&none, nullptr, plain));
  }
}

TEST_F(EntrySelection, ShortcutsWithNoIcons) {
  TShortcutItem plain, withTask;
  withTask.Tasks = "quicklaunch";
  const TNameList tasks{"quicklaunch"};
  EXPECT_TRUE(ShouldProcessShortcutItem(nullptr, &tasks, false, plain));
  EXPECT_FALSE(ShouldProcessShortcutItem(nullptr, &tasks, true, plain));
  // No icons drops only shortcuts without a task; one tied to a task stays, provided that task is
  // selected.
  EXPECT_TRUE(ShouldProcessShortcutItem(nullptr, &tasks, true, withTask));
  const TNameList noTasks{};
  EXPECT_FALSE(ShouldProcessShortcutItem(nullptr, &noTasks, true, withTask));
}

}  // namespace
}  // namespace cw
