/*
 * Checks how an ini file of saved choices and the command line switches combine in the shared Cmd
 * globals. The fixture first gives each switch a known value, then a test writes a file, loads it
 * and looks at which globals changed. The last test goes the other way round: it saves the Wizard
 * globals and loads them back into the Cmd ones.
 */
#include "common/win/ChoicesFile.h"

#include <windows.h>
#include <gtest/gtest.h>

#include <fstream>

#include "common/RunState.h"

namespace cw {
namespace {

class ChoicesFile : public ::testing::Test {
protected:
  void SetUp() override {
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    File = std::string(dir) + "cw-choices-test-" + std::to_string(GetCurrentProcessId()) + ".ini";
    CmdDir = "C:\\Given";
    CmdGroup = "Given Group";
    CmdNoIcons = false;
    CmdSilent = false;
    // The one flag that starts as true, so that a 0 in the file can be seen to switch it off.
    CmdVerySilent = true;
    CmdNoRestart = false;
    CmdComponents = {"main", "help"};
    CmdSaveInf = "given.ini";
  }
  void TearDown() override { DeleteFileA(File.c_str()); }
  void Write(const std::string& Text) { std::ofstream(File) << Text; }
  std::string File;
};

TEST_F(ChoicesFile, FileValuesReplaceTheSwitches) {
  Write("[Setup]\nDir=D:\\Apps\\X\nGroup=X Tools\nNoIcons=1\nSilent=5\nVerySilent=0\n"
        "NoRestart=1\nComponents=main,\"extra parts\"\nSaveInf=out.ini\n");
  LoadChoicesFile(File);
  EXPECT_EQ(CmdDir, "D:\\Apps\\X");
  EXPECT_EQ(CmdGroup, "X Tools");
  EXPECT_TRUE(CmdNoIcons);
  EXPECT_TRUE(CmdSilent);  // any non-zero number is true
  EXPECT_FALSE(CmdVerySilent);
  EXPECT_TRUE(CmdNoRestart);
  EXPECT_EQ(CmdComponents, (std::vector<std::string>{"main", "extra parts"}));
  EXPECT_EQ(CmdSaveInf, "out.ini");
}

TEST_F(ChoicesFile, MissingFileSectionOrMalformedValuesLeaveTheSwitches) {
  for (const char* text : {"", "[Other]\nDir=D:\\No\n", "[Setup]\nNoIcons=yes\nVerySilent=maybe\n"}) {
    // The fixture runs SetUp once per test, so each round of the loop restores the switches
    // itself.
    SetUp();
    // For the empty text no file is written at all, which makes it the missing file case.
    if (*text) Write(text);
    LoadChoicesFile(File);
    EXPECT_EQ(CmdDir, "C:\\Given") << text;
    EXPECT_EQ(CmdGroup, "Given Group");
    EXPECT_FALSE(CmdNoIcons);
    EXPECT_TRUE(CmdVerySilent);
    EXPECT_EQ(CmdComponents, (std::vector<std::string>{"main", "help"}));
    EXPECT_EQ(CmdSaveInf, "given.ini");
    TearDown();
  }
}

TEST_F(ChoicesFile, SavedChoicesLoadBack) {
  WizardDirValue = "E:\\Programs\\Y";
  WizardGroupValue = "Y";
  WizardNoIcons = true;
  // A comma also separates the names in the list, so the second name comes back whole only if
  // saving protects it.
  WizardComponents = {"core", "with, comma"};
  SaveChoicesFile(File);
  LoadChoicesFile(File);
  EXPECT_EQ(CmdDir, WizardDirValue);
  EXPECT_EQ(CmdGroup, WizardGroupValue);
  EXPECT_TRUE(CmdNoIcons);
  EXPECT_EQ(CmdComponents, WizardComponents);
  EXPECT_EQ(CmdSaveInf, "given.ini");  // not written
}

}  // namespace
}  // namespace cw
