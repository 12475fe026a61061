#include "common/win/IniFiles.h"

#include <gtest/gtest.h>

#include "TestSupport.h"

namespace cw {
namespace {

class IniFiles : public ::testing::Test {
protected:
  void SetUp() override {
    Dir.Write("t.ini",
              "[Sec]\r\nName=value\r\nEmpty=\r\nNum=42\r\nHex=$1F\r\nBig=11\r\nWord=yes\r\n"
              "Long=" +
                  std::string(1500, 'L') + "\r\n[Blank]\r\n");
  }
  test::TTempDir Dir;
  const std::string Ini = Dir.File("t.ini");
};

TEST_F(IniFiles, Strings) {
  EXPECT_EQ(GetIniString("Sec", "Name", "d", Ini), "value");
  EXPECT_EQ(GetIniString("Sec", "Missing", "d", Ini), "d");
  EXPECT_EQ(GetIniString("Sec", "Empty", "d", Ini), "");
  EXPECT_EQ(GetIniString("Nope", "Name", "d", Ini), "d");
  EXPECT_EQ(GetIniString("Sec", "Long", "", Ini), std::string(1023, 'L'));
}

TEST_F(IniFiles, Integers) {
  EXPECT_EQ(GetIniInt("Sec", "Num", 7, 0, 0, Ini), 42);
  EXPECT_EQ(GetIniInt("Sec", "Hex", 7, 0, 0, Ini), 31);
  EXPECT_EQ(GetIniInt("Sec", "Big", 7, 0, 0, Ini), 11);  // Min = Max: any number
  EXPECT_EQ(GetIniInt("Sec", "Big", 7, 1, 10, Ini), 7);  // out of range
  EXPECT_EQ(GetIniInt("Sec", "Num", 7, 1, 100, Ini), 42);
  EXPECT_EQ(GetIniInt("Sec", "Word", 7, 0, 0, Ini), 7);
  EXPECT_EQ(GetIniInt("Sec", "Empty", 7, 0, 0, Ini), 7);
  EXPECT_EQ(GetIniInt("Sec", "Missing", 7, 0, 0, Ini), 7);
  EXPECT_TRUE(GetIniBool("Sec", "Num", false, Ini));
  EXPECT_TRUE(GetIniBool("Sec", "Word", true, Ini));
  EXPECT_FALSE(GetIniBool("Sec", "Word", false, Ini));
}

TEST_F(IniFiles, KeysAndSections) {
  EXPECT_TRUE(IniKeyExists("Sec", "Name", Ini));
  EXPECT_TRUE(IniKeyExists("Sec", "Empty", Ini));
  EXPECT_FALSE(IniKeyExists("Sec", "Missing", Ini));
  EXPECT_FALSE(IniKeyExists("Nope", "Name", Ini));
  EXPECT_FALSE(IsIniSectionEmpty("Sec", Ini));
  EXPECT_TRUE(IsIniSectionEmpty("Blank", Ini));
  EXPECT_TRUE(IsIniSectionEmpty("Nope", Ini));
}

TEST_F(IniFiles, Writing) {
  EXPECT_TRUE(SetIniString("New", "S", "text", Ini));
  EXPECT_TRUE(SetIniInt("New", "I", -5, Ini));
  EXPECT_TRUE(SetIniBool("New", "B", true, Ini));
  EXPECT_EQ(GetIniString("New", "S", "", Ini), "text");
  EXPECT_EQ(GetIniString("New", "I", "", Ini), "-5");
  EXPECT_EQ(GetIniString("New", "B", "", Ini), "1");
  EXPECT_TRUE(DeleteIniEntry("New", "S", Ini));
  EXPECT_FALSE(IniKeyExists("New", "S", Ini));
  EXPECT_TRUE(DeleteIniSection("New", Ini));
  EXPECT_TRUE(IsIniSectionEmpty("New", Ini));
}

TEST(IniFilesWinIni, EmptyFileNameMeansWinIni) {
  const std::string section = "CobaltwiseTest" + test::UniqueSuffix();
  ASSERT_TRUE(SetIniString(section, "Key", "in win.ini", ""));
  EXPECT_EQ(GetIniString(section, "Key", "", ""), "in win.ini");
  EXPECT_EQ(GetIniString(section, "Key", "", GetWinDir() + "\\win.ini"), "in win.ini");
  EXPECT_TRUE(IniKeyExists(section, "Key", ""));
  EXPECT_TRUE(DeleteIniSection(section, ""));
  EXPECT_FALSE(IniKeyExists(section, "Key", ""));
}

}  // namespace
}  // namespace cw
