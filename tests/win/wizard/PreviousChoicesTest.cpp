#include "wizard/win/PreviousChoices.h"

#include <windows.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/RunState.h"
#include "common/win/Registry.h"

namespace cw {
namespace {

using TValues = std::vector<std::pair<std::string, std::string>>;

// An uninstall key of this test's own name, written under HKCU and/or HKLM and removed after.
class PreviousChoices : public ::testing::Test {
protected:
  void SetUp() override {
    Summary.UninstallKeyName = "CwPrevChoicesTest" + std::to_string(GetCurrentProcessId());
    SubKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + Summary.UninstallKeyName + "_cw1";
  }
  void TearDown() override {
    RegDeleteKeyTree(HKEY_CURRENT_USER, SubKey);
    RegDeleteKeyTree(HKEY_LOCAL_MACHINE, SubKey);
  }
  void Write(HKEY Root, const TValues& Values) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(Root, SubKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    for (const auto& [name, value] : Values)
      RegSetValueExA(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                     static_cast<DWORD>(value.size() + 1));
    RegCloseKey(key);
  }
  TSetupSummary Summary;
  std::string SubKey;
};

TEST_F(PreviousChoices, AllSevenValues) {
  Write(HKEY_LOCAL_MACHINE, {{"Cobaltwise: App Path", "C:\\Apps\\Old"},
                             {"Cobaltwise: Icon Group", "Old Group"},
                             {"Cobaltwise: Setup Type", "custom"},
                             {"Cobaltwise: Selected Components", "main,\"extra parts\""},
                             {"Cobaltwise: Deselected Components", "help"},
                             {"Cobaltwise: Selected Tasks", "desktop"},
                             {"Cobaltwise: Deselected Tasks", "quick,startup"}});
  const TPreviousChoices prev = ReadPreviousChoices(Summary);
  EXPECT_EQ(prev.AppDir, "C:\\Apps\\Old");
  EXPECT_EQ(prev.Group, "Old Group");
  EXPECT_EQ(prev.SetupType, "custom");
  EXPECT_EQ(prev.SelectedComponents, (TNameList{"main", "extra parts"}));
  EXPECT_EQ(prev.DeselectedComponents, TNameList{"help"});
  EXPECT_EQ(prev.SelectedTasks, TNameList{"desktop"});
  EXPECT_EQ(prev.DeselectedTasks, (TNameList{"quick", "startup"}));
}

TEST_F(PreviousChoices, CurrentUserKeyWinsEvenWithoutValues) {
  Write(HKEY_LOCAL_MACHINE, {{"Cobaltwise: App Path", "C:\\Machine"}});
  Write(HKEY_CURRENT_USER, {{"Cobaltwise: Icon Group", "User Group"}});
  const TPreviousChoices prev = ReadPreviousChoices(Summary);
  EXPECT_EQ(prev.Group, "User Group");
  EXPECT_EQ(prev.AppDir, "");  // HKLM is not looked at
}

TEST_F(PreviousChoices, NoKeyLeavesEverythingEmpty) {
  const TPreviousChoices prev = ReadPreviousChoices(Summary);
  EXPECT_EQ(prev.AppDir, "");
  EXPECT_EQ(prev.Group, "");
  EXPECT_EQ(prev.SetupType, "");
  EXPECT_TRUE(prev.SelectedComponents.empty());
  EXPECT_TRUE(prev.DeselectedTasks.empty());
}

}  // namespace
}  // namespace cw
