// Creating directories for the installation: parents first, each logged once, existing ones only
// on request, and the paths that are left alone.
#include "install/win/InstallSteps.h"

#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "common/RunState.h"
#include "install/win/UndoOperations.h"

namespace cw::test {
namespace {

// Creates directories below a temporary folder with CreateInstallDir and compares the undo log
// with the exact records expected. Log is kept for the whole test, so repeated calls show that a
// directory is not logged twice. Logged turns the records into lines in logging order, which also
// proves that parents come before their children.
class CreateDirs : public ::testing::Test {
protected:
  // "<path> <flags>" of every record.
  std::vector<std::string> Logged() {
    std::vector<std::string> Lines;
    for (const TUndoRecord& R : Log.Entries()) {
      std::array<std::string, 10> D;
      DecodeEntryStrings(R, D);
      Lines.push_back(D[0] + " " + std::to_string(R.ExtraData));
    }
    return Lines;
  }
  TTempDir Dir;
  TSetupUninstallLog Log{Win32UndoOperations()};
};

TEST_F(CreateDirs, CreatesMissingParentsFirstAndLogsEachOnce) {
  CreateInstallDir(Log, Dir.File("a\\b\\c\\"), cdoNotifyShell);
  EXPECT_TRUE(DirExists(Dir.File("a\\b\\c")));
  // The flags add up: 2 marks a directory, as in the next test, and cdoNotifyShell adds 16, for
  // the parents too.
  EXPECT_EQ((std::vector<std::string>{Dir.File("a") + " 18", Dir.File("a\\b") + " 18", Dir.File("a\\b\\c") + " 18"}), Logged());
  CreateInstallDir(Log, Dir.File("a\\b"), 0);
  EXPECT_EQ(3u, Logged().size());
}

TEST_F(CreateDirs, ExistingDirectoryIsLoggedOnlyWhenAlwaysUninstalledAndParentsNeverInheritThat) {
  CreateInstallDir(Log, Dir.Path, 0);
  EXPECT_TRUE(Logged().empty());
  CreateInstallDir(Log, Dir.File("new\\logs"), cdoAlwaysUninstall);
  CreateInstallDir(Log, Dir.Path, cdoAlwaysUninstall);
  // The temporary folder comes last because the first call, without cdoAlwaysUninstall, logged
  // nothing for it.
  EXPECT_EQ((std::vector<std::string>{Dir.File("new") + " 2", Dir.File("new\\logs") + " 2", Dir.Path + " 2"}), Logged());
}

TEST_F(CreateDirs, NeverUninstallAndDeleteAtEnd) {
  CreateInstallDir(Log, Dir.File("kept"), cdoNeverUninstall);
  std::vector<std::string> deleteAtEnd;
  CreateInstallDir(Log, Dir.File("scratch\\x"), cdoDeleteAfterInstall, &deleteAtEnd);
  EXPECT_TRUE(Logged().empty());
  // The created parent is listed as well, ahead of its child.
  EXPECT_EQ((std::vector<std::string>{Dir.File("scratch"), Dir.File("scratch\\x")}), deleteAtEnd);
}

TEST_F(CreateDirs, EmptyPathsAndDriveRootsAreLeftAlone) {
  for (const char* Path : {"", "C:", "C:\\", "\\"}) CreateInstallDir(Log, Path, cdoAlwaysUninstall);
  EXPECT_TRUE(Logged().empty());
}

TEST_F(CreateDirs, AFailureNamesTheDirectory) {
  // A plain file takes the parent's name, so the folder below it cannot be created.
  Dir.Write("file", "x");
  try {
    CreateInstallDir(Log, Dir.File("file\\sub"), 0);
    FAIL() << "no error";
  } catch (const std::exception& E) {
    EXPECT_TRUE(Contains(E.what(), "msgErrorCreatingDir[" + Dir.File("file")));
  }
}

}  // namespace
}  // namespace cw::test
