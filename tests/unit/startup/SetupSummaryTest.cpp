/*
 * Checks the figures and flags that setup works out from its entry lists before the wizard needs
 * them: the uninstall key name, the disk space and which kinds of entries exist. The calculations
 * read the global setup data, and the disk space one also writes sizes back into the file,
 * component and type entries. Tests fill that data first, and both the fixture and the flags test
 * reset it, so that no entries leak into the next test.
 */
#include "startup/SetupSummary.h"

#include <gtest/gtest.h>

#include "common/RunState.h"
#include "setupdata/Crc32.h"

namespace cw {
namespace {

// Names of up to 57 characters are kept whole. A longer one keeps its first 48, then a tilde and
// the eight digits of its checksum, 57 again: 48 + 1 + 8. Two long identifiers with the same
// beginning thus still get different names, barring equal checksums.
TEST(UninstallKeyName, LongIdentifiersAreCutAndMarkedWithTheirCrc) {
  const std::string exact(57, 'a');
  EXPECT_EQ(UninstallKeyNameOf(exact), exact);
  EXPECT_EQ(UninstallKeyNameOf(""), "");

  // 50 + 8 = 58 characters, one over the limit, so the last two b characters are cut along with
  // the digits.
  const std::string longer = std::string(50, 'b') + "12345678";
  char crc[9];
  std::snprintf(crc, sizeof crc, "%.8X", CRC32Of(longer.data(), longer.size()));
  const std::string name = UninstallKeyNameOf(longer);
  EXPECT_EQ(name, std::string(48, 'b') + "~" + crc);
  EXPECT_EQ(name.size(), 57u);
  // Position 49 is just past the 48 kept characters and the tilde. The literal checks the checksum
  // without going through the function that the case above shares with the code.
  EXPECT_EQ(UninstallKeyNameOf("abc" + std::string(55, 'x')).substr(49), "9F422937")
      << "upper-case hexadecimal of the whole identifier (zlib.crc32)";
}

// The data index picks a stored location, whose size is then used; -1 marks an external file,
// whose size comes from the callback.
TFileItem FileEntry(int32_t DataIndex, const std::string& Components = "",
                    const std::string& Tasks = "", const std::string& Check = "") {
  TFileItem f;
  f.SourceName = "src" + std::to_string(DataIndex);
  f.DataIndex = DataIndex;
  f.Components = Components;
  f.Tasks = Tasks;
  f.Check = Check;
  return f;
}

TFileDataItem Location(int32_t Size) {
  TFileDataItem d;
  d.UncompressedSize = Size;
  return d;
}

class DiskSpace : public ::testing::Test {
protected:
  // The sizes 100, 20 and 3 give a different sum for every choice of files, so a wrong total shows
  // which file was counted.
  void SetUp() override {
    SetupData = TSetupData{};
    SetupData.InstallHeader.ExtraSpaceNeeded = 1000;
    SetupData.ItemLists.FileData = {Location(100), Location(20), Location(3)};
  }
  void TearDown() override { SetupData = TSetupData{}; }

  // External entries: "*.none" matches nothing, everything else is 5000 bytes.
  static int64_t ExternalSize(const TFileItem& File) { return File.SourceName == "*.none" ? 0 : 5000; }
  void Compute() { RequiredDiskSpace = ComputeDiskSpace(ExternalSize); }
  uint32_t RequiredDiskSpace = 0;
  TItemLists& Lists() { return SetupData.ItemLists; }
};

TEST_F(DiskSpace, WithoutTypesOnlyTheExtraSpaceAndTheUnconditionalFilesCount) {
  TFileItem missing = FileEntry(-1);
  missing.SourceName = "*.none";
  Lists().Files = {FileEntry(0),           FileEntry(1, "main"), FileEntry(2, "", "icons"),
                   FileEntry(0, "", "", "IsBig"), FileEntry(-1),  missing,
                   FileEntry(7)};  // a location that does not exist counts nothing
  Compute();
  // Two files count: the plain stored one with 100 bytes and the external one with 5000. Those
  // with a component, task or check are left out.
  EXPECT_EQ(RequiredDiskSpace, 1000u + 100 + 5000);
  EXPECT_EQ(Lists().Files[4].ExternalFileSize, 5000);
  EXPECT_EQ(Lists().Files[5].ExternalFileSize, 0) << "a wildcard that matches nothing";
  EXPECT_EQ(Lists().Files[0].ExternalFileSize, 0);
}

// A file that names two components counts in full for both, so the 20 bytes are in main (7 + 100 +
// 20 = 127) and in help (20 + 3 = 23). A type adds up its components, which makes full 5150, and
// the smallest type, 127, goes on top of the extra space.
TEST_F(DiskSpace, ComponentsAndTypesAndTheSmallestTypeIsAdded) {
  Lists().Files = {FileEntry(0, "Main"), FileEntry(1, "main,help"), FileEntry(2, "help"),
                   FileEntry(0, "help", "task"), FileEntry(0, "help", "", "Check"),
                   FileEntry(-1, "extra")};
  TComponentItem main, help, extra;
  main.Name = "main", main.Types = "full,compact,custom", main.ExtraSpaceNeeded = 7;
  main.Options.Include(cpFixed);
  help.Name = "HELP", help.Types = "Full,custom";
  extra.Name = "extra", extra.Types = "full";
  Lists().Components = {main, help, extra};
  TTypeItem full, compact, custom;
  full.Name = "full", compact.Name = "compact", custom.Name = "custom";
  custom.Options.Include(tyCustom);
  Lists().Types = {full, compact, custom};
  Compute();

  EXPECT_EQ(Lists().Components[0].Size, 7 + 100 + 20) << "names compare without case";
  EXPECT_EQ(Lists().Components[1].Size, 20 + 3) << "files with tasks or checks do not count";
  EXPECT_EQ(Lists().Components[2].Size, 5000);
  EXPECT_EQ(Lists().Types[0].Size, 127 + 23 + 5000);
  EXPECT_EQ(Lists().Types[1].Size, 127);
  EXPECT_EQ(Lists().Types[2].Size, 127) << "a custom type counts only the fixed components";
  EXPECT_EQ(RequiredDiskSpace, 1000u + 127);
}

// The sum of 4000000000 does not fit a signed 32-bit size and is held at the maximum instead of
// turning negative. Without types the component sizes do not reach the total, which stays at the
// extra space.
TEST_F(DiskSpace, SizesStopAtTheLargestSignedValue) {
  Lists().FileData = {Location(2000000000), Location(2000000000)};
  Lists().Files = {FileEntry(0, "a"), FileEntry(1, "a")};
  TComponentItem a;
  a.Name = "a";
  Lists().Components = {a};
  Compute();
  EXPECT_EQ(Lists().Components[0].Size, 2147483647);
  EXPECT_EQ(RequiredDiskSpace, 1000u);
}

// Shortcuts exist when there is an entry, or when the product can be uninstalled and either the
// old interface is used or the option forces the uninstall shortcut. The option alone, without
// uninstalling, does nothing.
TEST(SummaryFlags, FollowTheEntryListsAndTheUninstallShortcutRule) {
  struct TCase {
    bool Icons, Uninstallable, AlwaysUninstallShortcut, NewGUI, ShortcutsExist;
  } cases[] = {
      {true, false, false, true, true},   {false, false, false, false, false},
      {false, true, false, true, false},  {false, true, false, false, true},
      {false, true, true, true, true},    {false, false, true, false, false},
  };
  for (const TCase& c : cases) {
    SetupData = TSetupData{};
    if (c.Icons) SetupData.ItemLists.Shortcuts.resize(1);
    if (c.Uninstallable) SetupData.InstallHeader.Options.Include(hfUninstallable);
    if (c.AlwaysUninstallShortcut) SetupData.InstallHeader.Options.Include(hfAlwaysUninstallShortcut);
    TSetupSummary Summary;
    ComputeSummaryFlags(c.NewGUI, Summary);
    EXPECT_EQ(Summary.ShortcutsExist, c.ShortcutsExist)
        << c.Icons << c.Uninstallable << c.AlwaysUninstallShortcut << c.NewGUI;
  }

  SetupData = TSetupData{};
  TSetupSummary Summary;
  ComputeSummaryFlags(false, Summary);
  EXPECT_FALSE(Summary.CustomTypeExists || Summary.ComponentsExist || Summary.TaskShortcutsExist || Summary.TasksExist);
  SetupData.ItemLists.Types.resize(2);
  // The custom type and the shortcut with a task both sit second in their lists, so looking at the
  // first entry would not be enough.
  SetupData.ItemLists.Types[1].Options.Include(tyCustom);
  SetupData.ItemLists.Components.resize(1);
  SetupData.ItemLists.Tasks.resize(1);
  SetupData.ItemLists.Shortcuts.resize(2);
  SetupData.ItemLists.Shortcuts[1].Tasks = "desktopicon";
  ComputeSummaryFlags(false, Summary);
  EXPECT_TRUE(Summary.CustomTypeExists && Summary.ComponentsExist && Summary.TaskShortcutsExist && Summary.TasksExist);
  SetupData = TSetupData{};
}

}  // namespace
}  // namespace cw
