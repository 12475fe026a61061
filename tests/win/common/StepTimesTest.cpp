#include "common/win/StepTimes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "common/InstallTrace.h"
#include "TestSupport.h"

namespace cw {
namespace {

// A step's name built for the call is gone when the trace opens: the kept note must have its own copy.
TEST(StepTimes, ANoteKeptUntilTheTraceOpensHasItsOwnText) {
  test::TTempDir dir;
  {
    std::string step = "page " + std::to_string(7) + " made";
    NoteStep(step.c_str());
    step.assign(step.size(), 'x');
  }
  ASSERT_TRUE(OpenInstallTrace(dir.File("trace.log")));
  WriteKeptStepsToTrace();
  CloseInstallTrace();
  std::stringstream text;
  text << std::ifstream(dir.File("trace.log")).rdbuf();
  EXPECT_NE(text.str().find("page 7 made: "), std::string::npos) << text.str();
  EXPECT_EQ(text.str().find("xxxx"), std::string::npos) << text.str();
}

}  // namespace
}  // namespace cw
