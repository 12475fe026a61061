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
    Switches.CmdDir = "C:\\Given";
    Switches.CmdGroup = "Given Group";
    Switches.CmdNoIcons = false;
    Switches.CmdSilent = false;
    Switches.CmdVerySilent = true;
    Switches.CmdNoRestart = false;
    Switches.CmdComponents = {"main", "help"};
    Switches.CmdSaveInf = "given.ini";
  }
  void TearDown() override { DeleteFileA(File.c_str()); }
  void Write(const std::string& Text) { std::ofstream(File) << Text; }
  std::string File;
  TCommandLine Switches;
};

TEST_F(ChoicesFile, FileValuesReplaceTheSwitches) {
  Write("[Setup]\nDir=D:\\Apps\\X\nGroup=X Tools\nNoIcons=1\nSilent=5\nVerySilent=0\n"
        "NoRestart=1\nComponents=main,\"extra parts\"\nSaveInf=out.ini\n");
  LoadChoicesFile(File, Switches);
  EXPECT_EQ(Switches.CmdDir, "D:\\Apps\\X");
  EXPECT_EQ(Switches.CmdGroup, "X Tools");
  EXPECT_TRUE(Switches.CmdNoIcons);
  EXPECT_TRUE(Switches.CmdSilent);  // any non-zero number is true
  EXPECT_FALSE(Switches.CmdVerySilent);
  EXPECT_TRUE(Switches.CmdNoRestart);
  EXPECT_EQ(Switches.CmdComponents, (std::vector<std::string>{"main", "extra parts"}));
  EXPECT_EQ(Switches.CmdSaveInf, "out.ini");
}

TEST_F(ChoicesFile, MissingFileSectionOrMalformedValuesLeaveTheSwitches) {
  for (const char* text : {"", "[Other]\nDir=D:\\No\n", "[Setup]\nNoIcons=yes\nVerySilent=maybe\n"}) {
    SetUp();
    if (*text) Write(text);
    LoadChoicesFile(File, Switches);
    EXPECT_EQ(Switches.CmdDir, "C:\\Given") << text;
    EXPECT_EQ(Switches.CmdGroup, "Given Group");
    EXPECT_FALSE(Switches.CmdNoIcons);
    EXPECT_TRUE(Switches.CmdVerySilent);
    EXPECT_EQ(Switches.CmdComponents, (std::vector<std::string>{"main", "help"}));
    EXPECT_EQ(Switches.CmdSaveInf, "given.ini");
    TearDown();
  }
}

TEST_F(ChoicesFile, SavedChoicesLoadBack) {
  TInstallChoices Choices;
  Choices.Dir = "E:\\Programs\\Y";
  Choices.Group = "Y";
  Choices.NoIcons = true;
  Choices.Components = {"core", "with, comma"};
  SaveChoicesFile(File, Choices);
  LoadChoicesFile(File, Switches);
  EXPECT_EQ(Switches.CmdDir, Choices.Dir);
  EXPECT_EQ(Switches.CmdGroup, Choices.Group);
  EXPECT_TRUE(Switches.CmdNoIcons);
  EXPECT_EQ(Switches.CmdComponents, Choices.Components);
  EXPECT_EQ(Switches.CmdSaveInf, "given.ini");  // not written
}

}  // namespace
}  // namespace cw
