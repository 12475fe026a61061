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
    Progress.PumpInterval = std::chrono::milliseconds(0);
  }
  void TearDown() override { SetupData = TSetupData{}; }
  void AddFile(int32_t CompressedSize, const std::string& Components = "") {
    TFileDataItem L;
    L.CompressedSize = CompressedSize;
    SetupData.ItemLists.FileData.push_back(L);
    TFileItem E;
    E.DataIndex = static_cast<int32_t>(SetupData.ItemLists.FileData.size() - 1);
    E.Components = Components;
    SetupData.ItemLists.Files.push_back(E);
  }
  TInstallProgress Progress;
};

TEST_F(InstallProgress, MaximumCountsSelectedFilesAllIconsAndTheEntryKinds) {
  AddFile(300);
  AddFile(5000, "extras");  // not selected
  TFileItem External;
  External.ExternalFileSize = 70;
  SetupData.ItemLists.Files.push_back(External);
  Progress.InitGauge({}, {});
  EXPECT_EQ(370, Progress.Gauge().Maximum);  // files only: no icons, INI or registry entries
  EXPECT_EQ(0, Progress.Gauge().Position);

  SetupData.ItemLists.Shortcuts.resize(2);
  SetupData.ItemLists.Ini.resize(3);
  SetupData.ItemLists.Registry.resize(1);
  Progress.InitGauge({"extras"}, {});
  EXPECT_EQ(5370 + 2000 + 1000 + 1000, Progress.Gauge().Maximum);
}

TEST_F(InstallProgress, GaugeStaysWithinItsRange) {
  AddFile(500);
  Progress.InitGauge({}, {});
  Progress.SetProgress(false, 400);
  Progress.SetProgress(false, 1000);  // e.g. the uninstall icon after the files
  EXPECT_EQ(500, Progress.Gauge().Position);
  Progress.SetProgress(true, -3);
  EXPECT_EQ(0, Progress.Gauge().Position);
  // Totals beyond 32 bits do not overflow.
  AddFile(0x7FFFFFFF);
  AddFile(0x7FFFFFFF);
  Progress.InitGauge({}, {});
  EXPECT_EQ(500 + 2 * int64_t(0x7FFFFFFF), Progress.Gauge().Maximum);
}

TEST_F(InstallProgress, PumpRaisesTheSilentAbortBeforeAndAfterDispatching) {
  int Pumped = 0;
  Progress.SetMessagePump([&] { ++Pumped; });
  Progress.PumpEvents();
  EXPECT_EQ(1, Pumped);
  Progress.RequestCancel();
  EXPECT_THROW(Progress.PumpEvents(), EAbort);
  EXPECT_EQ(1, Pumped);
  TInstallProgress Other;
  Other.PumpInterval = std::chrono::milliseconds(0);
  Other.SetMessagePump([&] { Other.RequestCancel(); });  // the user confirmed Cancel meanwhile
  EXPECT_THROW(Other.PumpEvents(), EAbort);
}

// Within the interval only the cancel is checked; PumpEventsNow dispatches at once.
TEST_F(InstallProgress, PumpDispatchesOnATimeBudget) {
  int Pumped = 0;
  Progress.SetMessagePump([&] { ++Pumped; });
  Progress.PumpInterval = std::chrono::hours(1);
  Progress.PumpEventsNow();
  for (int I = 0; I < 100; ++I) Progress.PumpEvents();
  EXPECT_EQ(1, Pumped);
  TInstallProgress Cancelled;
  Cancelled.PumpInterval = std::chrono::hours(1);
  Cancelled.RequestCancel();
  EXPECT_THROW(Cancelled.PumpEvents(), EAbort);
  Progress.PumpEventsNow();
  EXPECT_EQ(2, Pumped);
}

}  // namespace
}  // namespace cw::test
