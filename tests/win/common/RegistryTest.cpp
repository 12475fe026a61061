#include "common/win/Registry.h"

#include <gtest/gtest.h>

#include "TestSupport.h"

namespace cw {
namespace {

TEST(Registry, QueryStringValue) {
  test::TTestKey key;
  const DWORD number = 5;
  key.SetRaw("Num", REG_DWORD, &number, sizeof(number));
  key.SetString("Str", "text");
  key.SetString("Exp", "%SystemRoot%\\x", REG_EXPAND_SZ);
  key.SetRaw("Empty0", REG_SZ, "", 0);
  key.SetRaw("Empty1", REG_SZ, "", 1);
  key.SetRaw("NoZero", REG_SZ, "abc", 3);
  key.SetRaw("Multi", REG_MULTI_SZ, "a\0bc\0\0", 6);

  std::string s = "unchanged";
  EXPECT_FALSE(RegQueryStringValue(key.Get(), "Num", s));
  EXPECT_FALSE(RegQueryStringValue(key.Get(), "Missing", s));
  EXPECT_FALSE(RegQueryStringValue(key.Get(), "Multi", s));
  EXPECT_EQ(s, "unchanged");
  EXPECT_TRUE(RegQueryStringValue(key.Get(), "Str", s));
  EXPECT_EQ(s, "text");
  EXPECT_TRUE(RegQueryStringValue(key.Get(), "Exp", s));
  EXPECT_EQ(s, "%SystemRoot%\\x");  // not expanded
  s = "x";
  EXPECT_TRUE(RegQueryStringValue(key.Get(), "Empty0", s));
  EXPECT_EQ(s, "");
  s = "x";
  EXPECT_TRUE(RegQueryStringValue(key.Get(), "Empty1", s));
  EXPECT_EQ(s, "");
  EXPECT_TRUE(RegQueryStringValue(key.Get(), "NoZero", s));
  EXPECT_EQ(s, "abc");

  EXPECT_FALSE(RegReadMultiString(key.Get(), "Str", s));
  EXPECT_TRUE(RegReadMultiString(key.Get(), "Multi", s));
  EXPECT_EQ(s, std::string("a\0bc\0", 5));
}

TEST(Registry, HasValueAndTheDefaultValue) {
  test::TTestKey key;
  key.SetString("Named", "");
  EXPECT_TRUE(RegHasValue(key.Get(), "Named"));
  EXPECT_FALSE(RegHasValue(key.Get(), "Other"));
  EXPECT_FALSE(RegHasValue(key.Get(), ""));
  key.SetString("A name longer than the enumeration buffer", "x");
  EXPECT_FALSE(RegHasValue(key.Get(), ""));
  key.SetString("", "default");
  EXPECT_TRUE(RegHasValue(key.Get(), ""));
}

TEST(Registry, DeleteKeyTree) {
  test::TTestKey key;
  for (const char* sub : {"a\\b\\c", "a\\d", "e"}) {
    TRegKey k;
    ASSERT_EQ(RegCreateKeyExA(key.Get(), sub, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, k.Receive(),
                              nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(k.Get(), "v", 0, REG_SZ, reinterpret_cast<const BYTE*>("1"), 2);
  }
  EXPECT_TRUE(RegDeleteKeyTree(key.Get(), "a"));
  TRegKey probe;
  EXPECT_NE(RegOpenKeyExA(key.Get(), "a", 0, KEY_READ, probe.Receive()), ERROR_SUCCESS);
  EXPECT_EQ(RegOpenKeyExA(key.Get(), "e", 0, KEY_READ, probe.Receive()), ERROR_SUCCESS);
  EXPECT_FALSE(RegDeleteKeyTree(key.Get(), "missing"));
  // An empty name would be the key itself: refused, nothing deleted.
  EXPECT_FALSE(RegDeleteKeyTree(key.Get(), ""));
  EXPECT_EQ(RegOpenKeyExA(key.Get(), "e", 0, KEY_READ, probe.Receive()), ERROR_SUCCESS);
}

}  // namespace
}  // namespace cw
