/*
 * Checks how ExpandConstants fills in constants whose values come from Windows: machine and user
 * names, environment, window handles, registry, INI files and shell folders. The fixture loads the
 * shell folder library and lends its own run facts to the expansion by pointer, so a test can
 * change them right before it expands a constant. Platform, the folder cache and the window
 * handles are shared by the whole process, so TearDown puts them back for the next test.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "base/Exceptions.h"
#include "common/ConstantExpansion.h"
#include "common/PathNames.h"
#include "common/RunState.h"
#include "common/ShellFolders.h"
#include "common/win/IniFiles.h"
#include "common/win/ShellFolderLibrary.h"
#include "common/win/WinConstantHost.h"
#include "common/win/WindowsVersion.h"
#include "setupdata/Messages.h"

namespace cw {
namespace {

class WinConstants : public ::testing::Test {
protected:
  void SetUp() override {
    MessageTable.Texts[msgErrorInternal] = "Internal error: %1";
    ClearShellFolderCache();
    LoadShellFolderLibrary();
    SetConstantRunFacts(&Facts);
  }
  void TearDown() override {
    UnloadShellFolderLibrary();
    ClearShellFolderCache();
    Platform.UsingNewGUI = true;
    Platform.UserIsAdmin = Platform.PerMachine = IsAdminLoggedOn();
    SetConstantWindowHandles(nullptr, nullptr);
    // The expansion holds a pointer to this fixture's Facts, which must be withdrawn before the
    // fixture is destroyed.
    SetConstantRunFacts(nullptr);
  }
  // The run's facts behind the folder constants.
  TRunFacts Facts;
};

TEST_F(WinConstants, MachineValues) {
  char name[MAX_COMPUTERNAME_LENGTH + 1];
  DWORD size = sizeof(name);
  GetComputerNameA(name, &size);
  EXPECT_EQ(ExpandConstants("{computername}"), name);
  EXPECT_FALSE(ExpandConstants("{username}").empty());
  // The value ends in a backslash and the text after the constant starts with one: the result has
  // a single backslash between them.
  SetEnvironmentVariableA("CW_CONST_TEST", "C:\\Value\\");
  EXPECT_EQ(ExpandConstants("{%CW_CONST_TEST}\\x"), "C:\\Value\\x");
  EXPECT_EQ(ExpandConstants("{%CW_CONST_UNSET}"), "");
  EXPECT_EQ(ExpandConstants("{hwnd}/{wizardhwnd}"), "0/0");
  SetConstantWindowHandles([] { return GetDesktopWindow(); }, nullptr);
  EXPECT_EQ(ExpandConstants("{hwnd}"),
            std::to_string(reinterpret_cast<uintptr_t>(GetDesktopWindow())));
}

TEST_F(WinConstants, RegistryAndIni) {
  test::TTestKey key;
  key.SetString("Path", "C:\\Tool");
  const DWORD number = 1;
  key.SetRaw("Num", REG_DWORD, &number, sizeof(number));
  EXPECT_EQ(ExpandConstants("{reg:HKCU\\" + key.Name + ",Path}\\bin"), "C:\\Tool\\bin");
  // The root key's name is accepted in lower case, and a REG_DWORD does not count as text, so the
  // default after the bar is used.
  EXPECT_EQ(ExpandConstants("{reg:hkcu\\" + key.Name + ",Num|none}"), "none");
  EXPECT_EQ(ExpandConstants("{reg:HKLM\\" + key.Name + ",Path|none}"), "none");

  test::TTempDir dir;
  dir.Write("a.ini", "[S]\r\nK=from ini\r\n");
  EXPECT_EQ(ExpandConstants("{ini:" + dir.File("a.ini") + ",S,K|d}"), "from ini");
  // The bar separates the default from the key, so a default that is itself a bar is written %7c
  // and decoded after the split.
  EXPECT_EQ(ExpandConstants("{ini:" + dir.File("a.ini") + ",S,Other|%7c}"), "|");
}

TEST_F(WinConstants, ShellFolders) {
  Platform.UsingNewGUI = true;
  Platform.PerMachine = true;
  for (const char* c : {"{userappdata}", "{localappdata}", "{userdesktop}", "{userprograms}",
                        "{commonappdata}", "{commonprograms}", "{sendto}", "{fonts}"}) {
    const std::string folder = ExpandConstants(c);
    EXPECT_TRUE(DirExists(folder)) << c << " = " << folder;
    EXPECT_NE(folder.back(), '\\') << c;
  }
  // Not an administrator: the user's folder instead of the common one.
  Platform.PerMachine = false;
  EXPECT_EQ(ExpandConstants("{commondesktop}"), ExpandConstants("{userdesktop}"));
}

// {userpf}: the system's folder for programs of one user, the local application data's Programs.
TEST_F(WinConstants, UserProgramFiles) {
  Platform.UsingNewGUI = true;
  const std::string Folder = UserProgramFilesFolder();
  EXPECT_EQ(PathCombine(GetShellFolder(false, sfLocalAppData), "Programs"), Folder);
  // Expansion reads the folder from the run's facts, so it has to be stored there first.
  Facts.Dirs.UserProgramFilesDir = Folder;
  EXPECT_EQ(Folder + "\\App", ExpandConstants("{userpf}\\App"));
}

TEST_F(WinConstants, WithoutTheLibraryFoldersAreUnknown) {
  UnloadShellFolderLibrary();
  // Folders found earlier would still be answered from the cache, so it is emptied too. Fonts then
  // has a fallback in the run's facts, while the user's desktop has none and raises an exception.
  ClearShellFolderCache();
  Facts.Dirs.FontsFallbackDir = "C:\\fallback";
  EXPECT_EQ(ExpandConstants("{fonts}"), "C:\\fallback");
  EXPECT_THROW(ExpandConstants("{userdesktop}"), Exception);
}

}  // namespace
}  // namespace cw
