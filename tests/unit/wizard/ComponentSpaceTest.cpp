// The space a component selection needs and the components' size texts.
#include "wizard/ComponentSpace.h"

#include <gtest/gtest.h>

#include "setupdata/Messages.h"

namespace cw {
namespace {

TEST(ComponentSpace, CountsTheSelectionsFilesExternalFilesAndExtraSpace) {
  TSetupData data;
  data.InstallHeader.ExtraSpaceNeeded = 7;
  auto& lists = data.ItemLists;
  lists.FileData.resize(2);
  lists.FileData[0].UncompressedSize = 100;
  lists.FileData[1].UncompressedSize = 2000;
  TComponentItem help;
  help.Name = "help";
  help.ExtraSpaceNeeded = 30000;
  lists.Components = {help};
  TFileItem always, helpFile, external, taskFile;
  always.DataIndex = 0;
  helpFile.DataIndex = 1;
  helpFile.Components = "HELP";
  // No DataIndex is set here, so the entry has no stored location and counts with its external
  // size.
  external.ExternalFileSize = 500;
  taskFile.DataIndex = 0;
  taskFile.Tasks = "desktop";       // tasks do not matter here
  taskFile.Check = "NeverCalled";   // nor do checks
  lists.Files = {always, helpFile, external, taskFile};
  // Without a selection, help's file and its extra space are left out: 7 + 100 + 500 + 100 = 707.
  // Selecting help adds 2000 + 30000, giving 32707.
  EXPECT_EQ(ComponentsSpace(data, {}), 7 + 100 + 500 + 100);
  EXPECT_EQ(ComponentsSpace(data, {"help"}), 7 + 100 + 2000 + 500 + 100 + 30000) << "names compare without case";
}

TEST(ComponentSpace, SizeTextsShareOneUnit) {
  MessageTable.Texts[msgComponentSize1] = "%1 KB";
  MessageTable.Texts[msgComponentSize2] = "%1 MB";
  TSetupData data;
  TComponentItem small, big;
  small.Size = 10 * 1024;
  // One byte less than 1 MB, the largest size here that keeps the list in KB. It is rounded up to
  // 1024 KB.
  big.Size = 1048575;
  data.ItemLists.Components = {small, big};
  EXPECT_EQ(ComponentSizeTexts(data, "."), (std::vector<std::string>{"10 KB", "1024 KB"}));
  data.ItemLists.Components[1].Size = 2 * 1048576;
  // One component above the limit moves the whole list to MB. 10 KB is about 0.01 MB and is
  // rounded up to 0,1, so a small component does not show as zero; the second argument is the
  // decimal separator.
  EXPECT_EQ(ComponentSizeTexts(data, ","), (std::vector<std::string>{"0,1 MB", "2,0 MB"})) << "the 10 KB one in MB too";
}

}  // namespace
}  // namespace cw
