/*
 * Checks how Windows version limits are compared, printed and parsed. Versions are packed into one
 * integer, so the tests build them with Ver and pair the 9x and NT parts with Req. The comparison
 * tests pass in a made-up system version, which makes the results independent of the machine
 * running them. The script variant takes the same limits as text, joining parsing and comparison.
 */
#include "common/VersionCheck.h"

#include <gtest/gtest.h>

namespace cw {
namespace {

// Ver(5, 0, 2195) is 0x05000893. Nothing is masked, so Minor must stay below 256 and Build below
// 65536 or they spill into the field above.
constexpr uint32_t Ver(uint32_t Major, uint32_t Minor, uint32_t Build = 0) {
  return Major << 24 | Minor << 16 | Build;
}

TVersionRequirement Req(uint32_t Win9x, uint32_t NT, uint16_t SP = 0) {
  return TVersionRequirement{Win9x, NT, SP};
}

TEST(VersionCheck, InstallOnThisVersion) {
  // The high byte of a service pack is its major number and the low byte its minor: 0x0200 is
  // service pack 2.
  const TOSVersionInfo nt4sp2{true, Ver(4, 0, 1381), 0x0200};
  const TOSVersionInfo nt4sp3{true, Ver(4, 0, 1381), 0x0300};
  const TOSVersionInfo w2k{true, Ver(5, 0, 2195), 0};
  const TOSVersionInfo w98{false, Ver(4, 10, 1998), 0};
  struct Case {
    const char* Name;
    TVersionRequirement Min, Below;
    TOSVersionInfo OS;
    TInstallOnThisVersionResult Expected;
  } cases[] = {
      {"NT part 0 on NT", Req(Ver(4, 0), 0), Req(0, 0), w2k, irNotOnThisPlatform},
      {"9x part 0 off NT", Req(0, Ver(4, 0)), Req(0, 0), w98, irNotOnThisPlatform},
      {"below minimum", Req(0, Ver(5, 1)), Req(0, 0), w2k, irVerTooLow},
      {"service pack too low", Req(0, Ver(4, 0, 1381), 0x0300), Req(0, 0), nt4sp2, irVerTooLow},
      {"service pack enough", Req(0, Ver(4, 0, 1381), 0x0300), Req(0, 0), nt4sp3, irInstall},
      {"service pack of another version", Req(0, Ver(3, 51), 0x0500), Req(0, 0), nt4sp2, irInstall},
      {"NT below 5.0, build ignored", Req(0, Ver(4, 0)), Req(0, Ver(5, 0)), w2k, irVerTooHigh},
      {"NT below 5.0 sp1 admits sp0", Req(0, Ver(4, 0)), Req(0, Ver(5, 0), 0x0100), w2k, irInstall},
      {"NT below 4.0 sp4 excludes sp4", Req(0, Ver(4, 0)), Req(0, Ver(4, 0), 0x0400),
       TOSVersionInfo{true, Ver(4, 0, 1381), 0x0400}, irVerTooHigh},
      {"NT below 4.0 sp4 admits sp3", Req(0, Ver(4, 0)), Req(0, Ver(4, 0), 0x0400), nt4sp3,
       irInstall},
      {"NT below a build", Req(0, Ver(4, 0)), Req(0, Ver(5, 0, 2195)), w2k, irVerTooHigh},
      {"NT below a later build", Req(0, Ver(4, 0)), Req(0, Ver(5, 0, 2196), 0x0100), w2k,
       irInstall},
      {"9x below 4.10.0", Req(Ver(4, 0), 0), Req(Ver(4, 10), 0), w98, irVerTooHigh},
      {"9x below 4.10.2000", Req(Ver(4, 0), 0), Req(Ver(4, 10, 2000), 0), w98, irInstall},
      {"9x below 4.90", Req(Ver(4, 0), 0), Req(Ver(4, 90), 0), w98, irInstall},
      {"failed query", Req(Ver(4, 0), Ver(4, 0)), Req(0, 0), TOSVersionInfo{true, 0, 0},
       irVerTooLow},
  };
  // A zero in Min refuses that platform; a zero in Below sets no upper limit. Below is exclusive:
  // 4.0 sp4 turns away sp4 and admits sp3. Its build counts only when given, so 5.0 excludes
  // 5.0.2195 but 5.0.2196 admits it. Min's service pack matters only on the same version: 3.51 sp5
  // does not hold back 4.0 sp2.
  for (const Case& c : cases)
    EXPECT_EQ(InstallOnThisVersion(c.Min, c.Below, c.OS), c.Expected) << c.Name;
}

TEST(VersionCheck, FormatWindowsVersion) {
  EXPECT_EQ(FormatWindowsVersion(Ver(4, 0), 0), "4.0");
  // The minor number is printed as hundredths without a trailing zero: 10 gives "4.1", while 1
  // gives "5.01" below. A zero build is left out.
  EXPECT_EQ(FormatWindowsVersion(Ver(4, 10, 1998), 0), "4.1.1998");
  EXPECT_EQ(FormatWindowsVersion(Ver(5, 1), 0), "5.01");
  EXPECT_EQ(FormatWindowsVersion(Ver(3, 51, 1057), 0), "3.51.1057");
  EXPECT_EQ(FormatWindowsVersion(Ver(4, 0), 0x0600), "4.0 Service Pack 6");
  EXPECT_EQ(FormatWindowsVersion(Ver(5, 0, 2195), 0x0301), "5.0.2195 Service Pack 3.1");
}

// Minor digits are read as hundredths, the reverse of the formatting: "4.1" means 10 and "4.01"
// means 1. That is why 99 is accepted and 100 is not.
TEST(VersionCheck, ParseVersionRequirement) {
  struct Case {
    const char* Text;
    bool Ok;
    TVersionRequirement Expected;
  } cases[] = {
      {"4.1, 4", true, Req(Ver(4, 10), Ver(4, 0))},
      {"4.01,4.0", true, Req(Ver(4, 1), Ver(4, 0))},
      {" 0 , 3.51sp5 ", true, Req(0, Ver(3, 51), 0x0500)},
      {"4.0.950,5.0.2195SP3", true, Req(Ver(4, 0, 950), Ver(5, 0, 2195), 0x0300)},
      {"4.90,5.1", true, Req(Ver(4, 90), Ver(5, 10))},
      {"255.99.65535,0", true, Req(Ver(255, 99, 65535), 0)},
      {"4.0,", false, {}},
      {"4.0", false, {}},
      {"4.0sp1,4.0", false, {}},
      {"4.,4.0", false, {}},
      {"4.0,4.0.", false, {}},
      {"256,4.0", false, {}},
      {"4.100,4.0", false, {}},
      {"4.0.65536,4.0", false, {}},
      {"4.0,4.0sp256", false, {}},
      {"4.0,4.0sp", false, {}},
      {"a,4.0", false, {}},
      {"4..1,4.0", false, {}},
      {"4.0.1.2,4.0", false, {}},
      {"-4,4.0", false, {}},
  };
  for (const Case& c : cases) {
    // Starts from values that no successful row expects, so the comparison below also proves that
    // a failed parse leaves the target unchanged.
    TVersionRequirement r{1, 2, 3};
    EXPECT_EQ(ParseVersionRequirement(c.Text, r), c.Ok) << c.Text;
    EXPECT_EQ(r, c.Ok ? c.Expected : Req(1, 2, 3)) << c.Text;
  }
}

TEST(VersionCheck, ScriptInstallOnThisVersion) {
  const TOSVersionInfo w2k{true, Ver(5, 0, 2195), 0};
  EXPECT_EQ(ScriptInstallOnThisVersion("4.0,4.0", "0,0", w2k), irInstall);
  EXPECT_EQ(ScriptInstallOnThisVersion("4.0,5.1", "0,0", w2k), irVerTooLow);
  EXPECT_EQ(ScriptInstallOnThisVersion("4.0,0", "0,0", w2k), irNotOnThisPlatform);
  EXPECT_EQ(ScriptInstallOnThisVersion("4.0,4.0", "0,5.0", w2k), irVerTooHigh);
  // 4 is the answer for text that does not parse and for nonzero minimums that are too old: 9x
  // before 4.0 or NT before 3.51. "3.5" is read as 3.50 and is therefore refused, while "3.51"
  // passes.
  EXPECT_EQ(ScriptInstallOnThisVersion("x", "0,0", w2k), 4);
  EXPECT_EQ(ScriptInstallOnThisVersion("4.0,4.0", "0", w2k), 4);
  EXPECT_EQ(ScriptInstallOnThisVersion("3.1,4.0", "0,0", w2k), 4);
  EXPECT_EQ(ScriptInstallOnThisVersion("4.0,3.5", "0,0", w2k), 4);
  EXPECT_EQ(ScriptInstallOnThisVersion("4.0,3.51", "0,0", w2k), irInstall);
}

TEST(VersionCheck, ServicePackFromText) {
  EXPECT_EQ(ServicePackFromText("Service Pack 3"), 0x0300);
  // The first number goes into the high byte (12 is 0x0C) and the rest of the text is ignored.
  // Numbers too large for the byte are capped at 255.
  EXPECT_EQ(ServicePackFromText("Service Pack 12, v.1"), 0x0C00);
  EXPECT_EQ(ServicePackFromText(""), 0);
  EXPECT_EQ(ServicePackFromText("none"), 0);
  EXPECT_EQ(ServicePackFromText("99999999999999999999"), 0xFF00);
}

}  // namespace
}  // namespace cw
