/*
 * Checks how the uninstaller turns its parameters into switches, and that the parameters made for
 * its finishing copy are read back unchanged. Parsing takes a plain list and keeps no state
 * between calls, so the cases are independent.
 */
#include "uninstall/UninstallOptions.h"

#include <gtest/gtest.h>

namespace cw {
namespace {

TEST(UninstallOptions, SwitchesAreReadWithoutRegardToCase) {
  struct TCase {
    std::vector<std::string> Params;
    // Unattended defaults to false, so cases that do not concern it can leave it out.
    bool Silent, VerySilent, Unattended = false;
  } Cases[] = {
      {{}, false, false},
      {{"/silent"}, true, false},
      {{"/VERYSILENT"}, true, true},  // very silent is silent too
      {{"/Silent", "/other", "file.txt"}, true, false},
      {{"/SILENTLY", "-SILENT"}, false, false},
      {{"/unattended"}, true, false, true},  // unattended is silent at least
      {{"/UNATTENDED", "/VerySilent"}, true, true, true},
  };
  for (const TCase& C : Cases) {
    const TUninstallSwitches S = ParseUninstallSwitches(C.Params);
    EXPECT_EQ(S.Silent, C.Silent) << testing::PrintToString(C.Params);
    EXPECT_EQ(S.VerySilent, C.VerySilent) << testing::PrintToString(C.Params);
    EXPECT_EQ(S.Unattended, C.Unattended) << testing::PrintToString(C.Params);
    EXPECT_FALSE(S.Finish);
  }
}

TEST(UninstallOptions, TheTraceFileIsTheLogValue) {
  EXPECT_EQ(ParseUninstallSwitches({"/log=C:\\a b\\trace.txt"}).Log, "C:\\a b\\trace.txt");
  // The equals sign is part of the match, so a longer name that begins alike is ignored.
  EXPECT_EQ(ParseUninstallSwitches({"/LOGS=x"}).Log, "");
}

// The handle travels as hexadecimal digits, 1A4 for 0x1A4. The directories must return in the
// order given, here a subdirectory before its parent, as comparing the lists is sensitive to
// order.
TEST(UninstallOptions, FinishingCopyParametersReadBack) {
  const std::vector<std::string> Dirs{"C:\\My App\\Sub", "C:\\My App"};
  const TUninstallSwitches S = ParseUninstallSwitches(FinishParams(0x1A4, "C:\\My App\\unins000.exe", Dirs));
  EXPECT_TRUE(S.Finish);
  EXPECT_EQ(S.WaitHandle, 0x1A4u);
  EXPECT_EQ(S.FinishExe, "C:\\My App\\unins000.exe");
  EXPECT_EQ(S.FinishDirs, Dirs);

  // Without its uninstaller, or with a handle that is no number, there is nothing to finish.
  EXPECT_FALSE(ParseUninstallSwitches({"/FINISH=1A4"}).Finish);
  EXPECT_FALSE(ParseUninstallSwitches({"/FINISH=zz", "/EXE=C:\\unins000.exe"}).Finish);
}

}  // namespace
}  // namespace cw
