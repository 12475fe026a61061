// The run state the install engine's Windows-side tests start from: the detected platform, the
// common functions' Windows layer, COM and message texts that name their message.
#include <gtest/gtest.h>
#include <objbase.h>

#include "EngineTestSupport.h"
#include "common/RunState.h"
#include "common/win/FileSystem.h"
#include "common/win/WinConstantHost.h"
#include "common/win/WindowsVersion.h"
#include "install/win/RandomNames.h"

namespace {

class TInstallEngineEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    CoInitialize(nullptr);
    cw::DetectWindowsVersion();
    cw::Platform.UserIsAdmin = cw::Platform.PerMachine = cw::IsAdminLoggedOn();
    cw::InitCommonFunctions();
    cw::test::UseMessageNamesAsTexts();
    cw::Randomize();
  }
};

[[maybe_unused]] auto* const Environment = ::testing::AddGlobalTestEnvironment(new TInstallEngineEnvironment);

}  // namespace
