// The script's wizard functions read the wizard's interface at the moment of the call, and give
// the answers without a wizard when there is none.
#include <gtest/gtest.h>

#include "script/ScriptHost.h"
#include "script/ScriptWizardValues.h"

namespace cw {
namespace {

class TFakeWizard : public TWizardValues {
public:
  std::string Dir = "C:\\App", Group = "My Group", Type = "full";
  bool Icons = true;
  TNameList Components{"main", "help"}, Tasks{"desktop"};

  std::string DirValue() override { return Dir; }
  std::string GroupValue() override { return Group; }
  bool NoIcons() override { return !Icons; }
  std::string SetupTypeName() override { return Type; }
  // The descriptions are fixed, so clearing Components changes the plain names but not "Main
  // files".
  TNameList SelectedComponents(bool Descriptions) override {
    return Descriptions ? TNameList{"Main files"} : Components;
  }
  TNameList SelectedTasks(bool Descriptions) override { return Descriptions ? TNameList{"Icon"} : Tasks; }
};

class WizardValues : public ::testing::Test {
protected:
  void SetUp() override {
    SetScriptHostServices({[this](const std::string& Text) { Shown.push_back(Text); }, {}, {}, {}, {}});
    InstallWizardValueFunctions();
    StartScript(R"(
function Values: String;
begin
  Result := WizardDirValue + '|' + WizardGroupValue + '|' + WizardSetupType + '|' +
    WizardSelectedComponents(False) + '|' + WizardSelectedTasks(False) + '|' +
    WizardSelectedComponents(True) + '|' + WizardSelectedTasks(True) + '|';
  if WizardNoIcons then Result := Result + 'noicons';
end;
function Process(Components, Tasks: String): String;
begin
  Result := IntToStr(ShouldProcessEntry(Components, Tasks));
end;
)");
    // A fatal failure in SetUp keeps the test body from running.
    ASSERT_TRUE(ScriptReady()) << (Shown.empty() ? "" : Shown[0]);
  }
  void TearDown() override {
    // The wizard is a local of the test body and is already destroyed here, so the shared pointer
    // to it is dropped first.
    SetWizardValues(nullptr);
    StopScript();
    SetScriptHostServices({});
  }
  std::string Values() { return CallScriptString("Values", {}, true, "?"); }
  std::string Process(const std::string& Components, const std::string& Tasks) {
    return CallScriptString("Process", {{"Components", Components}, {"Tasks", Tasks}}, true, "?");
  }

  std::vector<std::string> Shown;
};

TEST_F(WizardValues, WithoutAWizardEverythingIsEmptyAndEntriesUnknown) {
  // Seven empty values leave their seven bars, and WizardNoIcons is False, so "noicons" is
  // missing.
  EXPECT_EQ(Values(), "|||||||");
  EXPECT_EQ(Process("main", ""), "2");  // srUnknown
}

TEST_F(WizardValues, LiveValuesOfTheWizard) {
  TFakeWizard wizard;
  SetWizardValues(&wizard);
  // Names are joined with commas, and a name containing a space comes in quotes.
  EXPECT_EQ(Values(), "C:\\App|My Group|full|main,help|desktop|\"Main files\"|Icon|");
  wizard.Dir = "D:\\Other";
  wizard.Icons = false;
  wizard.Components.clear();
  EXPECT_EQ(Values(), "D:\\Other|My Group|full||desktop|\"Main files\"|Icon|noicons") << "read at each call";
  EXPECT_EQ(Process("main", ""), "0") << "main is no longer selected";
  // The empty component list sets no condition, even with no component selected, so the selected
  // task decides.
  EXPECT_EQ(Process("", "desktop"), "1");
  EXPECT_TRUE(Shown.empty());
}

}  // namespace
}  // namespace cw
