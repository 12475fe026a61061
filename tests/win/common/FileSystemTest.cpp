#include "common/win/FileSystem.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "TestSupport.h"
#include "common/PathNames.h"
#include "common/RunState.h"

namespace cw {
namespace {

TEST(FileSystem, ExistenceTests) {
  test::TTempDir dir;
  dir.Write("file.txt", "x");
  const std::string file = dir.File("file.txt"), missing = dir.File("missing");
  struct Case {
    std::string Name;
    bool File, Dir, Any;
  } cases[] = {
      {file, true, false, true},
      {file + "\\", true, false, true},  // the trailing backslash is ignored
      {dir.Path, false, true, true},
      {dir.Path + "\\", false, true, true},
      {missing, false, false, false},
      {"C:\\", false, true, true},
      {"", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(FileExistsNotDir(c.Name), c.File);
    EXPECT_EQ(DirExists(c.Name), c.Dir);
    EXPECT_EQ(FileOrDirExists(c.Name), c.Any);
  }
}

TEST(FileSystem, WindowsDirectories) {
  EXPECT_TRUE(DirExists(GetWinDir()));
  EXPECT_TRUE(DirExists(GetSystemDir()));
  EXPECT_NE(GetWinDir().back(), '\\');
}

// Sets an environment variable for one scope.
class TScopedEnv {
public:
  TScopedEnv(const char* Name, const char* Value)
      : Name(Name), Had(!GetEnv(Name).empty()), Old(GetEnv(Name)) {
    SetEnvironmentVariableA(Name, Value);
  }
  ~TScopedEnv() { SetEnvironmentVariableA(Name, Had ? Old.c_str() : nullptr); }

private:
  const char* Name;
  bool Had;
  std::string Old;
};

TEST(FileSystem, TempDirRule) {
  test::TTempDir tmp, temp;
  {
    TScopedEnv a("TMP", tmp.Path.c_str()), b("TEMP", temp.Path.c_str());
    EXPECT_EQ(GetTempDir(), tmp.Path + "\\");
  }
  {
    TScopedEnv a("TMP", "C:\\no\\such\\dir"), b("TEMP", temp.Path.c_str());
    EXPECT_EQ(GetTempDir(), temp.Path + "\\");
  }
  {
    TScopedEnv a("TMP", nullptr), b("TEMP", "C:\\no\\such\\dir");
    EXPECT_EQ(GetTempDir(), GetWinDir() + "\\");
  }
  {
    // A relative directory is made absolute.
    char cwd[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, cwd);
    SetCurrentDirectoryA(tmp.Path.c_str());
    CreateDirectoryA("sub", nullptr);
    TScopedEnv a("TMP", "sub");
    EXPECT_EQ(GetTempDir(), tmp.Path + "\\sub\\");
    SetCurrentDirectoryA(cwd);
  }
}

TEST(FileSystem, GetEnvOfAnyLength) {
  const std::string longValue(5000, 'v');
  TScopedEnv a("CW_LONG_VALUE", longValue.c_str());
  EXPECT_EQ(GetEnv("CW_LONG_VALUE"), longValue);
  EXPECT_EQ(GetEnv("CW_SURELY_UNSET_VARIABLE"), "");
}

TEST(FileSystem, FullPathsOfAnyLength) {
  char current[MAX_PATH];
  ASSERT_NE(GetCurrentDirectoryA(MAX_PATH, current), 0u);
  const std::string base = AddBackslash(current);
  EXPECT_EQ(GetFullPath("choices.ini"), base + "choices.ini");
  EXPECT_EQ(GetFullPath("C:\\x\\..\\y.ini"), "C:\\y.ini");
  // Longer than MAX_PATH: the ANSI call may refuse it, and then the name stays as it is.
  const std::string longName = std::string(300, 'n') + ".ini";
  const std::string longFull = GetFullPath(longName);
  EXPECT_TRUE(longFull == longName || longFull == base + longName) << longFull;
  EXPECT_EQ(GetFullPath(""), "");
}

TEST(FileSystem, ShortNames) {
  test::TTempDir dir;
  CreateDirectoryA(dir.File("A long directory name").c_str(), nullptr);
  const std::string shortName = GetShortName(dir.File("A long directory name"));
  EXPECT_TRUE(DirExists(shortName)) << shortName;
  EXPECT_EQ(ExtractFileName(shortName).find(' '), std::string::npos) << shortName;
  EXPECT_EQ(GetShortName(dir.File("missing name")), dir.File("missing name"));
}

TEST(FileSystem, WindowsPathValues) {
  const std::string pf = ReadWindowsPathValue("ProgramFilesDir");
  EXPECT_TRUE(DirExists(pf)) << pf;
  EXPECT_EQ(ReadWindowsPathValue("NoSuchValueHere"), "");
  Platform.UsingNewGUI = false;
  EXPECT_EQ(ReadWindowsPathValue("ProgramFilesDir"), "");
  Platform.UsingNewGUI = true;
}

}  // namespace
}  // namespace cw
