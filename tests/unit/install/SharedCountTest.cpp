// The shared-file counters' values: the three stored types, unusable data, incrementing and
// decrementing.
#include <gtest/gtest.h>

#include "install/SharedCount.h"

namespace cw::test {
namespace {

// Builds the bytes a registry string value holds, with the terminating zero counted in: Text("3")
// is '3' followed by 0.
TStoredValue Text(const std::string& S) {
  TStoredValue V{true, RegSz, std::vector<uint8_t>(S.begin(), S.end())};
  V.Data.push_back(0);
  return V;
}
TStoredValue Binary(std::vector<uint8_t> Bytes) { return {true, RegBinary, std::move(Bytes)}; }
// The lowest byte comes first, so Dword(7) stores 7, 0, 0, 0.
TStoredValue Dword(uint32_t N) {
  return {true, RegDword, {uint8_t(N), uint8_t(N >> 8), uint8_t(N >> 16), uint8_t(N >> 24)}};
}

TEST(SharedCount, IncrementKeepsTheStoredType) {
  struct TCase {
    const char* Name;
    TStoredValue Value;
    bool AlreadyExisted;
    int64_t Count;
    uint32_t Type;
  } Cases[] = {
      {"no counter", {}, false, 1, RegDword},
      {"no counter, file was there", {}, true, 2, RegDword},
      {"text 3", Text("3"), false, 4, RegSz},
      {"text that is no number", Text("three"), false, 1, RegSz},
      {"text 0, file was there", Text("0"), true, 2, RegSz},
      {"negative text", Text("-4"), false, 1, RegSz},
      {"binary of 2 bytes", Binary({0x01, 0x01}), false, 0x102, RegBinary},
      {"binary of 5 bytes is unusable", Binary({1, 0, 0, 0, 0}), false, 1, RegDword},
      {"empty binary is unusable", Binary({}), true, 2, RegDword},
      {"dword 7", Dword(7), false, 8, RegDword},
      {"other type", {true, 7, {1, 2}}, false, 1, RegDword},
  };
  // Data that yields no positive count stands for 0, or for 1 if the file was already there, and
  // then one is added. Text 0 with an existing file therefore gives 2, and the bytes 1, 1 read as
  // 0x0101 give 0x102. Text keeps its type even when it is no number, while binary data of zero or
  // five bytes turns into a dword.
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const TSharedCount N = IncrementedSharedCount(C.Value, C.AlreadyExisted);
    EXPECT_EQ(C.Count, N.Count);
    EXPECT_EQ(C.Type, N.Type);
  }
}

// Taking two as the starting point leaves 1 after the decrement, so unreadable data does not look
// like the last user going away.
TEST(SharedCount, DecrementTreatsUnusableCountersAsTwo) {
  EXPECT_EQ(0, DecrementedSharedCount(Dword(1)).Count);
  EXPECT_EQ(2, DecrementedSharedCount(Text("3")).Count);
  EXPECT_EQ(RegSz, DecrementedSharedCount(Text("3")).Type);
  EXPECT_EQ(1, DecrementedSharedCount(Text("junk")).Count);
  EXPECT_EQ(1, DecrementedSharedCount(Binary({1, 2, 3, 4, 5, 6})).Count);
  EXPECT_EQ(1, DecrementedSharedCount(TStoredValue{}).Count);
}

// The binary type is written at the full four bytes, lowest byte first, like the dword.
TEST(SharedCount, DataIsTextWithZeroOrFourBytes) {
  EXPECT_EQ((std::vector<uint8_t>{'1', '2', 0}), SharedCountData({12, RegSz}));
  EXPECT_EQ((std::vector<uint8_t>{12, 0, 0, 0}), SharedCountData({12, RegBinary}));
  EXPECT_EQ((std::vector<uint8_t>{0x78, 0x56, 0x34, 0x12}), SharedCountData({0x12345678, RegDword}));
}

}  // namespace
}  // namespace cw::test
