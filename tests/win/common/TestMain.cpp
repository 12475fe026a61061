// Every test sees the run state that startup would set up: the detected platform and the
// Windows layer of the common functions.
#include <gtest/gtest.h>

#include "common/RunState.h"
#include "common/win/WinConstantHost.h"
#include "common/win/WindowsVersion.h"

namespace {

class TCommonFunctionsEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    cw::DetectWindowsVersion();
    cw::Platform.UserIsAdmin = cw::Platform.PerMachine = cw::IsAdminLoggedOn();
    cw::InitCommonFunctions();
  }
};

[[maybe_unused]] auto* const Environment =
    ::testing::AddGlobalTestEnvironment(new TCommonFunctionsEnvironment);

}  // namespace
