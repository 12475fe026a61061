#include "cwbuild/DefaultUninstaller.h"

#include <gtest/gtest.h>

#include <fstream>

#include "base/Exceptions.h"

namespace cw {
namespace {

namespace fs = std::filesystem;

class DefaultUninstaller : public ::testing::Test {
protected:
  void SetUp() override {
    Dir = fs::temp_directory_path() / ("cw-defuninst-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::create_directories(Dir);
    Program = Dir / "unins.exe";
    std::ofstream(Program) << "MZ";
    Desc.Setup.InstallHeader.Options.Include(hfUninstallable);
  }
  void TearDown() override { fs::remove_all(Dir); }

  fs::path Dir, Program;
  TBuildDescription Desc;
};

TEST_F(DefaultUninstaller, UninstallableSetupGetsTheUninstallerOnce) {
  Desc.Setup.ItemLists.Files.resize(1);
  AddDefaultUninstaller(Desc, Program);
  ASSERT_EQ(Desc.Setup.ItemLists.Files.size(), 2u);
  const TFileItem& Entry = Desc.Setup.ItemLists.Files[1];
  EXPECT_EQ(Entry.FileKind, fkUninstallerExe);
  EXPECT_EQ(Entry.MinVersion, DefaultMinVersion);
  ASSERT_EQ(Entry.DataIndex, 0);
  EXPECT_EQ(Desc.Locations[0].Path, Program);

  AddDefaultUninstaller(Desc, Program);  // it names one now
  EXPECT_EQ(Desc.Setup.ItemLists.Files.size(), 2u);
}

TEST_F(DefaultUninstaller, NothingIsAddedToASetupThatCannotBeUninstalledOrNamesItsOwn) {
  TBuildDescription Plain;
  AddDefaultUninstaller(Plain, Program);
  EXPECT_TRUE(Plain.Setup.ItemLists.Files.empty());

  Desc.Setup.ItemLists.Files.resize(1);
  Desc.Setup.ItemLists.Files[0].FileKind = fkUninstallerExe;
  AddDefaultUninstaller(Desc, "");  // its own: no program needed
  EXPECT_EQ(Desc.Setup.ItemLists.Files.size(), 1u);
}

TEST_F(DefaultUninstaller, MissingProgramSaysHowToNameOne) {
  for (const fs::path& Missing : {fs::path(), Dir / "nothing.exe"}) {
    try {
      AddDefaultUninstaller(Desc, Missing);
      ADD_FAILURE() << "no error for " << Missing;
    } catch (const Exception& E) {
      EXPECT_NE(std::string(E.what()).find("--uninstaller"), std::string::npos) << E.what();
    }
  }
  EXPECT_TRUE(Desc.Setup.ItemLists.Files.empty());
}

}  // namespace
}  // namespace cw
