// The format routine of Format1 ... Format4.
#include <gtest/gtest.h>

#include "base/Exceptions.h"
#include "pascal/PasErrors.h"
#include "pascal/PasValue.h"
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

TEST(ScriptFormat, WidthAndPrecisionCountCharacters) {
  const std::vector<std::string> Args = {"Путь", "测试😀"};
  EXPECT_EQ(FormatStrings("[%6s][%-4s]", Args), "[  Путь][测试😀 ]");
  EXPECT_EQ(FormatStrings("[%.3s][%1:.2s]", Args), "[Пут][测试]");
}

TEST(ScriptFormat, MismatchesRaise) {
  for (const char* Format : {"%d", "%s %s %s", "%2:s", "%", "%5", "%-"})
    EXPECT_THROW(FormatStrings(Format, {"a", "b"}), Exception) << Format;
}

// Widths each within bounds that add up past the interpreter's string limit: its out-of-memory
// error, raised before the text is built.
TEST(ScriptFormat, ResultBeyondTheStringLimitIsOutOfMemory) {
  std::string Format;
  for (int I = 0; I < 2; ++I) Format += "%100000000s";
  try {
    FormatStrings(Format, {"a", "b"});
    ADD_FAILURE() << "no error";
  } catch (const EPasRunError& E) {
    EXPECT_EQ(E.Code, peOutOfMemory);
  }
}

}  // namespace
}  // namespace cw
