/*
 * Checks which uninstaller entry FindSiblingPrograms adds to a description. The fixture marks its
 * description as uninstallable and writes a small program file; the tests then vary the given
 * program, the file list and the search folders. Without a given program the setup program serves
 * as its own uninstaller and nothing is stored, while a given one is stored as a file.
 */
#include "cwbuild/DefaultUninstaller.h"

#include <gtest/gtest.h>

#include <fstream>

#include "CwbuildTestSupport.h"
#include "base/Exceptions.h"
#include "cwbuild/SiblingPrograms.h"

namespace cw {
namespace {

namespace fs = std::filesystem;

// Each test gets a folder of its own (the tests of this suite run in parallel processes).
class DefaultUninstaller : public test::TCwbuildTest {
protected:
  void SetUp() override {
    // The base must run first: it creates the folder that WriteFile writes to.
    TCwbuildTest::SetUp();
    WriteFile("progs/unins.exe", "MZ");
    Desc.Setup.InstallHeader.Options.Include(hfUninstallable);
  }

  TBuildDescription Desc;
};

TEST_F(DefaultUninstaller, UninstallableSetupGetsTheSetupProgramAsItsUninstallerOnce) {
  // An unrelated entry comes first, so the test also shows that the new one is appended after it.
  Desc.Setup.ItemLists.Files.resize(1);
  const TProgramSearch Search{Dir / "nowhere", Dir / "progs"};
  FindSiblingPrograms(Desc, Search);
  ASSERT_EQ(Desc.Setup.ItemLists.Files.size(), 2u);
  const TFileItem& Entry = Desc.Setup.ItemLists.Files[1];
  EXPECT_EQ(Entry.FileKind, fkUninstallerExe);
  EXPECT_EQ(Entry.ReplaceMode, rmAlways);  // replaces an installed one of the same version
  EXPECT_EQ(Entry.MinVersion, DefaultMinVersion);
  EXPECT_TRUE(IsSetupProgramAsUninstaller(Entry));
  EXPECT_TRUE(Desc.Locations.empty());  // nothing stored: setup copies its own file

  FindSiblingPrograms(Desc, Search);  // it names one now
  EXPECT_EQ(Desc.Setup.ItemLists.Files.size(), 2u);
}

TEST_F(DefaultUninstaller, GivenProgramIsStoredAsTheUninstaller) {
  Desc.Output.UninstallerProgram = Dir / "progs" / "unins.exe";
  // The search folder does not exist, so the program can come only from the option.
  FindSiblingPrograms(Desc, {Dir / "nowhere", {}});
  ASSERT_EQ(Desc.Setup.ItemLists.Files.size(), 1u);
  const TFileItem& Entry = Desc.Setup.ItemLists.Files[0];
  EXPECT_EQ(Entry.FileKind, fkUninstallerExe);
  EXPECT_FALSE(IsSetupProgramAsUninstaller(Entry));
  // DataIndex is the position in Locations, so it is asserted before that list is read.
  ASSERT_EQ(Entry.DataIndex, 0);
  EXPECT_EQ(Desc.Locations[0].Path, Dir / "progs" / "unins.exe");
}

TEST_F(DefaultUninstaller, NothingIsAddedToASetupThatCannotBeUninstalledOrNamesItsOwn) {
  TBuildDescription Plain;
  FindSiblingPrograms(Plain, {Dir / "progs", {}});
  EXPECT_TRUE(Plain.Setup.ItemLists.Files.empty());

  Desc.Setup.ItemLists.Files.resize(1);
  Desc.Setup.ItemLists.Files[0].FileKind = fkUninstallerExe;
  FindSiblingPrograms(Desc, {Dir / "nowhere", {}});  // its own: no program needed
  EXPECT_EQ(Desc.Setup.ItemLists.Files.size(), 1u);
}

TEST_F(DefaultUninstaller, MissingGivenProgramSaysWhichOption) {
  Desc.Output.UninstallerProgram = Dir / "nothing.exe";
  try {
    FindSiblingPrograms(Desc, {Dir / "nowhere", {}});
    ADD_FAILURE() << "no error for a missing --uninstaller file";
  } catch (const Exception& E) {
    // Looks for the option's name only, leaving the rest of the wording free.
    EXPECT_NE(std::string(E.what()).find("--uninstaller"), std::string::npos) << E.what();
  }
  // A failed call must not leave a half-made entry behind.
  EXPECT_TRUE(Desc.Setup.ItemLists.Files.empty());
}

}  // namespace
}  // namespace cw
