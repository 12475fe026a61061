// The progress gauge of the install steps: its maximum, its clamping, and the cancel check of the
// event pump.
#include <gtest/gtest.h>

#include "base/Exceptions.h"
#include "common/RunState.h"
#include "install/InstallProgress.h"

namespace cw::test {
namespace {

class InstallProgress : public ::testing::Test {
protected:
  void SetUp() override {
    SetupData = TSetupData{};
    AbortRequested = false;
    PumpInterval = std::chrono::milliseconds(0);
  }
  void TearDown() override {
    SetupData = TSetupData{};
    AbortRequested = false;
    MessagePump = nullptr;
    PumpInterval = std::chrono::milliseconds(15);
  }
  void AddFile(int32_t CompressedSize, const std::string& Components = "") {
    TFileDataItem L;
    L.CompressedSize = CompressedSize;
    SetupData.ItemLists.FileData.push_back(L);
    TFileItem E;
    E.DataIndex = static_cast<int32_t>(SetupData.ItemLists.FileData.size() - 1);
    E.Components = Components;
    SetupData.ItemLists.Files.push_back(E);
  }
};

TEST_F(InstallProgress, MaximumCountsSelectedFilesAllIconsAndTheEntryKinds) {
  AddFile(300);
  AddFile(5000, "extras");  // not selected
  TFileItem External;
  External.ExternalFileSize = 70;
  SetupData.ItemLists.Files.push_back(External);
  InitProgressGauge({}, {});
  EXPECT_EQ(370, ProgressGauge.Maximum);  // files only: no icons, INI or registry entries
  EXPECT_EQ(0, ProgressGauge.Position);

  SetupData.ItemLists.Shortcuts.resize(2);
  SetupData.ItemLists.Ini.resize(3);
  SetupData.ItemLists.Registry.resize(1);
  InitProgressGauge({"extras"}, {});
  EXPECT_EQ(5370 + 2000 + 1000 + 1000, ProgressGauge.Maximum);
}

TEST_F(InstallProgress, GaugeStaysWithinItsRange) {
  AddFile(500);
  InitProgressGauge({}, {});
  SetProgress(false, 400);
  SetProgress(false, 1000);  // e.g. the uninstall icon after the files
  EXPECT_EQ(500, ProgressGauge.Position);
  SetProgress(true, -3);
  EXPECT_EQ(0, ProgressGauge.Position);
  // Totals beyond 32 bits do not overflow.
  AddFile(0x7FFFFFFF);
  AddFile(0x7FFFFFFF);
  InitProgressGauge({}, {});
  EXPECT_EQ(500 + 2 * int64_t(0x7FFFFFFF), ProgressGauge.Maximum);
}

TEST_F(InstallProgress, PumpRaisesTheSilentAbortBeforeAndAfterDispatching) {
  static int Pumped;
  Pumped = 0;
  MessagePump = [] { ++Pumped; };
  PumpEvents();
  EXPECT_EQ(1, Pumped);
  AbortRequested = true;
  EXPECT_THROW(PumpEvents(), EAbort);
  EXPECT_EQ(1, Pumped);
  AbortRequested = false;
  MessagePump = [] { AbortRequested = true; };  // the user confirmed Cancel meanwhile
  EXPECT_THROW(PumpEvents(), EAbort);
}

// Within the interval only the cancel is checked; PumpEventsNow dispatches at once.
TEST_F(InstallProgress, PumpDispatchesOnATimeBudget) {
  static int Pumped;
  Pumped = 0;
  MessagePump = [] { ++Pumped; };
  PumpInterval = std::chrono::hours(1);
  PumpEventsNow();
  for (int I = 0; I < 100; ++I) PumpEvents();
  EXPECT_EQ(1, Pumped);
  AbortRequested = true;
  EXPECT_THROW(PumpEvents(), EAbort);
  AbortRequested = false;
  PumpEventsNow();
  EXPECT_EQ(2, Pumped);
}

}  // namespace
}  // namespace cw::test
