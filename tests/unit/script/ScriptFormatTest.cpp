// The format routine of Format1 ... Format4.
#include <gtest/gtest.h>

#include "base/Exceptions.h"
#include "script/ScriptFormat.h"

namespace cw {
namespace {

TEST(ScriptFormat, Placeholders) {
  const std::vector<std::string> Args = {"one", "two"};
  const std::pair<const char*, const char*> Cases[] = {
      {"%s and %s", "one and two"},
      {"%1:s %0:s %s", "two one two"},  // an index moves the next argument too
      {"[%5s][%-5s]", "[  one][two  ]"},
      {"[%.2s]", "[on]"},
      {"100%% %s", "100% one"},
      {"%S", "one"},
      {"no placeholders", "no placeholders"},
  };
  for (const auto& [Format, Expected] : Cases) EXPECT_EQ(FormatStrings(Format, Args), Expected) << Format;
}

TEST(ScriptFormat, MismatchesRaise) {
  for (const char* Format : {"%d", "%s %s %s", "%2:s", "%", "%5", "%-"})
    EXPECT_THROW(FormatStrings(Format, {"a", "b"}), Exception) << Format;
}

}  // namespace
}  // namespace cw
