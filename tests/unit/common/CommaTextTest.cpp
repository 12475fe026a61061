/*
 * Checks the comma text reader and writer with tables of texts and items, then the read limit and
 * the name search. The writing test also reads its non-empty lists back, so both directions must
 * agree.
 */
#include "common/CommaText.h"

#include <gtest/gtest.h>

namespace cw {
namespace {

using List = std::vector<std::string>;

// A comma at the very end adds no item: "a," gives one item and "," one empty item.
TEST(CommaText, Reading) {
  struct Case {
    std::string Text;
    List Items;
  } cases[] = {
      {"", {}},
      {"a,b,c", {"a", "b", "c"}},
      {"  a , b\tc\r\nd  ", {"a", "b", "c", "d"}},
      {"a,,b", {"a", "", "b"}},
      {",", {""}},
      {"a,", {"a"}},
      {"\"x y\",\"say \"\"hi\"\"\"", {"x y", "say \"hi\""}},
      {"\"\"", {""}},
      {"\"open", {"open"}},
      {"\"x\"y", {"x", "y"}},
      {"a\x01"
       "b",
       {"a", "b"}},
      {std::string("a\0b", 3), {"a"}},
      {"\xE4pfel,\x95\x5C", {"\xE4pfel", "\x95\x5C"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SetCommaText(c.Text), c.Items) << c.Text;
}

// The 4094 letters and the "b" fill the limit exactly, so the "c" is dropped.
TEST(CommaText, ReadsOnlyTheFirst4095Characters) {
  std::string text(4094, 'a');
  text += "bc";
  EXPECT_EQ(SetCommaText(text), List{std::string(4094, 'a') + "b"});
}

// One empty item is written as a pair of quotes, because empty text reads back as no items.
TEST(CommaText, Writing) {
  struct Case {
    List Items;
    std::string Text;
  } cases[] = {
      {{}, ""},
      {{""}, "\"\""},
      {{"a", "", "b"}, "a,,b"},
      {{"a b", "c,d", "say \"hi\"", "tab\t"}, "\"a b\",\"c,d\",\"say \"\"hi\"\"\",\"tab\t\""},
      {{"main", "help"}, "main,help"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetCommaText(c.Items), c.Text);
    if (!c.Items.empty()) {
      EXPECT_EQ(SetCommaText(c.Text), c.Items) << c.Text;
    }
  }
}

TEST(CommaText, NamesCompareWithoutCase) {
  EXPECT_TRUE(CommaTextContainsName("Main,Help", "help"));
  EXPECT_FALSE(CommaTextContainsName("Main,Help", "hel"));
  EXPECT_TRUE(ListContainsName({"a", "B"}, "b"));
}

}  // namespace
}  // namespace cw
