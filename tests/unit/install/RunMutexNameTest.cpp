// The run mutex's name: a hash of the ProductIdent in the namespace of the install scope, never
// the ident's own text.
#include "install/RunMutexName.h"

#include <gtest/gtest.h>

namespace cw {
namespace {

TEST(RunMutexName, IsAHashOfTheIdentInTheScopesNamespace) {
  EXPECT_EQ(RunMutexName("", false), "Global\\CobaltwiseSetupRun-CBF29CE484222325");  // FNV-1a's offset basis
  EXPECT_EQ(RunMutexName("a", true), "Local\\CobaltwiseSetupRun-AF63DC4C8601EC8C");
  const std::string Odd = RunMutexName("My\\App: {sys}\\..", false);
  EXPECT_EQ(Odd.find('\\', 7), std::string::npos);
  EXPECT_EQ(Odd.find("App"), std::string::npos);
  EXPECT_NE(RunMutexName("MyApp", false), RunMutexName("myapp", false));
}

}  // namespace
}  // namespace cw
