/*
 * Exercises the making of file names from a directory, a number in five base-32 digits and an
 * extension. The search starts one past a random number, and a callback ends it: for
 * GenerateUniqueName it says whether a name exists, for TakeUniqueName whether the name was taken.
 * Fixed numbers stand in for the random source, so the order of tries is known.
 */
#include "install/UniqueName.h"

#include <gtest/gtest.h>

#include <set>

#include "base/Exceptions.h"
#include "setupdata/Messages.h"

namespace cw {
namespace {

TEST(UniqueName, FiveBase32DigitsMostSignificantFirst) {
  EXPECT_EQ(UniqueNameCandidate("C:\\", 0, ".tmp"), "C:\\cw-00000.tmp");
  // The highest number, 32^5 - 1, gives five V digits; a backslash is added because the directory
  // has none at its end.
  EXPECT_EQ(UniqueNameCandidate("C:\\Windows", 0x1FFFFFF, ".exe"), "C:\\Windows\\cw-VVVVV.exe");
  // 0K3Q9: 0*32^4 + 20*32^3 + 3*32^2 + 26*32 + 9
  EXPECT_EQ(UniqueNameCandidate("C:\\", 20 * 32768 + 3 * 1024 + 26 * 32 + 9, ".tmp"), "C:\\cw-0K3Q9.tmp");
}

// Starts after the random number, skips names that exist, wraps past the last number and never
// tries the start itself.
TEST(UniqueName, SkipsExistingNamesAndWraps) {
  std::vector<std::string> Tried;
  auto Exists = [&](const std::string& N) {
    Tried.push_back(N);
    return Tried.size() < 3;
  };
  // With a range of 32^5 this starts at VVVVU, so the first try is VVVVV and the second wraps to
  // 00000.
  auto Last = [](uint32_t Range) { return Range - 2; };
  EXPECT_EQ(GenerateUniqueName("D:\\t", ".tmp", Last, Exists), "D:\\t\\cw-00001.tmp");
  EXPECT_EQ(Tried, (std::vector<std::string>{"D:\\t\\cw-VVVVV.tmp", "D:\\t\\cw-00000.tmp", "D:\\t\\cw-00001.tmp"}));
}

TEST(UniqueName, FullDirectoryRaisesWithThePathWithoutBackslash) {
  MessageTable.Texts[msgErrorTooManyFilesInDir] = "Too many files in %1";
  uint64_t Calls = 0;
  std::set<std::string> Seen;
  auto Exists = [&](const std::string& N) {
    // The search makes millions of calls, so only the first 40 names are kept.
    if (++Calls <= 40) Seen.insert(N);
    return true;
  };
  try {
    GenerateUniqueName("C:\\Full\\", ".tmp", [](uint32_t) { return 7u; }, Exists);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "Too many files in C:\\Full");
  }
  EXPECT_EQ(Calls, UniqueNameCount - 1);
  EXPECT_EQ(Seen.size(), 40u);
  EXPECT_EQ(Seen.count("C:\\Full\\cw-00007.tmp"), 0u);
  FreeMessageTable();
}

// Taking a name stops at the first candidate taken, or raises after the bound.
TEST(UniqueName, TakeStopsAtTheFirstTakenNameOrAfterTheBound) {
  MessageTable.Texts[msgErrorTooManyFilesInDir] = "Too many files in %1";
  std::vector<std::string> Tried;
  auto TakeThird = [&](const std::string& N) {
    Tried.push_back(N);
    return Tried.size() == 3;
  };
  EXPECT_EQ(TakeUniqueName("C:\\T", ".tmp", [](uint32_t) { return 0u; }, TakeThird, 5), "C:\\T\\cw-00003.tmp");
  Tried.clear();
  // With a bound of 2 only 00001 and 00002 are tried, so the third call, which would succeed, is
  // not reached.
  EXPECT_THROW(TakeUniqueName("C:\\T", ".tmp", [](uint32_t) { return 0u; }, TakeThird, 2), Exception);
  EXPECT_EQ(Tried.size(), 2u);
  FreeMessageTable();
}

}  // namespace
}  // namespace cw
