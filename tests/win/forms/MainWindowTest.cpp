// The main window: the gradient, the About text, the restart decision, centring, the dialogs
// that follow a minimized application, closing, and the step machine in the quiet modes.
#include <gtest/gtest.h>

#include "FormsTestSupport.h"
#include "main/Gradient.h"
#include "main/MainForm.h"
#include "install/InstallUI.h"
#include "wizard/win/WizardForm.h"

namespace cw {
namespace {

// A channel moves from the first colour to the second in 63 steps: start + (end - start) * step /
// 63, with the fraction of the quotient dropped. At step 31 red gives 0 + 63 * 31 / 63 = 31, green
// 100 - 3100 / 63 = 100 - 49 = 51, and blue 10 + 5890 / 63 = 10 + 93 = 103. Rounding down instead
// of toward zero would change the falling channels by one.
TEST(Gradient, BlendsEachChannelTruncatingTowardZero) {
  const COLORREF blue = RGB(0, 0, 255), black = RGB(0, 0, 0);
  EXPECT_EQ(BlendColor(blue, black, 0), blue);
  EXPECT_EQ(BlendColor(blue, black, 62), RGB(0, 0, 5));  // 255 - 15810 / 63 = 255 - 250
  EXPECT_EQ(BlendColor(blue, black, 63), black);
  EXPECT_EQ(BlendColor(RGB(0, 100, 10), RGB(63, 0, 200), 31), RGB(31, 51, 103));
}

TEST(Gradient, BandsDivideTheHeightBySixtyThree) {
  const RECT client{0, 0, 300, 630};
  const RECT first = GradientBand(client, 0, false);
  EXPECT_EQ(first.top, 0);
  EXPECT_EQ(first.bottom, 10);
  EXPECT_EQ(first.right, 300) << "full width";
  EXPECT_EQ(GradientBand(client, 62, false).bottom, 630);
  // 630 / 63 makes each band 10 high, so band 62 already ends at the bottom edge and band 63
  // starts on it.
  EXPECT_EQ(GradientBand(client, 63, false).top, 630) << "the last band is never visible";
  const RECT column = GradientBand(client, 1, true);
  // 300 does not divide evenly by 63. MulDiv rounds to nearest, so this column runs from 5 (4.76)
  // to 10 (9.52); an edge computed by plain division would be 4.
  EXPECT_EQ(column.left, MulDiv(300, 1, 63));
  EXPECT_EQ(column.right, MulDiv(300, 2, 63));
  EXPECT_EQ(column.bottom, 630) << "full height";
}

TEST(AboutBox, UsesTheMessageOnlyWhenItHasAllFourArguments) {
  const std::string builtIn = AboutSetupText("%1 only", "");
  EXPECT_EQ(builtIn.find("Cobaltwise version 2.0.9 with Zub 2.0.9\r\n"), 0u);
  EXPECT_NE(builtIn.find("\r\n\r\nCobaltwise home page:\r\n"), std::string::npos);

  // The arguments may stand in any order, as long as all four are there.
  EXPECT_EQ(AboutSetupText("[%4|%3|%2|%1]", "").substr(0, 1), "[");
  EXPECT_NE(AboutSetupText("[%4|%3|%2|%1]", "").find("|2.0.9 with Zub 2.0.9|Cobaltwise]"), std::string::npos);
  EXPECT_EQ(AboutSetupText("%1 %2 %3 %%4", "").find("Cobaltwise version"), 0u)
      << "%%4 is a percent sign and a 4, not the fourth argument";
  // The note follows after an empty line: two line breaks are 4 characters and the note is 19,
  // which makes the 23 compared here.
  const std::string noted = AboutSetupText("%1%2%3%4", "A translation note.");
  EXPECT_EQ(noted.substr(noted.size() - 23), "\r\n\r\nA translation note.");
}

// The arguments after the quiet level are the no-restart switch, the Finished page's answer and
// the question to the user. Each level listens to one source: normal to the page, even with the
// switch set, silent to the question, and very silent to the switch alone. The callbacks are given
// opposite answers where it matters, so reading the wrong one shows up in the result, and the
// counter shows whether the user was asked.
TEST(Restart, DecisionByQuietLevel) {
  int asked = 0;
  auto ask = [&](bool answer) {
    return [&asked, answer] {
      ++asked;
      return answer;
    };
  };
  auto yes = [] { return true; };
  auto no = [] { return false; };
  EXPECT_TRUE(DecideRestart(qlNormal, true, yes, ask(false)));
  EXPECT_FALSE(DecideRestart(qlNormal, false, no, ask(true)));
  EXPECT_EQ(asked, 0) << "normal mode reads the Finished page";
  EXPECT_TRUE(DecideRestart(qlSilent, false, no, ask(true)));
  EXPECT_FALSE(DecideRestart(qlSilent, false, yes, ask(false)));
  EXPECT_EQ(asked, 2);
  EXPECT_FALSE(DecideRestart(qlSilent, true, yes, ask(true)));
  EXPECT_EQ(asked, 2) << "/NoRestart: silent mode does not ask";
  EXPECT_TRUE(DecideRestart(qlVerySilent, false, no, ask(false)));
  EXPECT_FALSE(DecideRestart(qlVerySilent, true, yes, ask(true)));
  EXPECT_EQ(asked, 2) << "very silent mode never asks";
}

class MainWindowTest : public ::testing::Test {
protected:
  // Runs before the fixture's members are destroyed, so the forms are gone while the facts and
  // outcome they were created with still exist.
  void TearDown() override { FreeForms(); }
  test::TTestRun TestRun;
};

TEST_F(MainWindowTest, WithoutBackgroundTheWindowStaysHiddenAndDialogsCentreOnTheScreen) {
  CreateMainForm(TestRun.Facts, TestRun.Outcome);
  EXPECT_FALSE(MainForm->Visible());
  EXPECT_FALSE(MainForm->GradientPalette) << "equal colours need no palette";
  test::TTestForm dialog(300, 200);
  MainForm->CenterDialog(dialog);
  const RECT r = dialog.BoundsRect();
  EXPECT_EQ(r.left, GetSystemMetrics(SM_CXSCREEN) / 2 - (r.right - r.left) / 2);
  EXPECT_EQ(r.top, GetSystemMetrics(SM_CYSCREEN) / 2 - (r.bottom - r.top) / 2);
  // Centring a form larger than the screen would give negative coordinates, for example 1920 / 2 -
  // 4000 / 2 = -1040, and put its caption out of reach. The position stops at 0 instead.
  test::TTestForm huge(4000, 3000);
  MainForm->CenterDialog(huge);
  EXPECT_EQ(huge.Left(), 0);
  EXPECT_EQ(huge.Top(), 0);
}

TEST_F(MainWindowTest, BackgroundCoversTheScreenWithAGradientPalette) {
  SetupData.InstallHeader.Options.Include(hfBackgroundVisible);
  // Colours are in COLORREF order, blue in the high byte: this gradient runs from pure blue to
  // black.
  SetupData.InstallHeader.BackgroundColor1 = 0xFF0000;
  SetupData.InstallHeader.BackgroundColor2 = 0;
  SetupData.InstallHeader.ProductName = "Gradient Test";
  test::SetMessage(msgSetupWindowTitle, "%1 Setup");
  CreateMainForm(TestRun.Facts, TestRun.Outcome);
  EXPECT_TRUE(MainForm->Visible());
  EXPECT_EQ(MainForm->Width(), GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(MainForm->Height(), GetSystemMetrics(SM_CYSCREEN));
  EXPECT_EQ(GetWindowLongA(MainForm->Handle(), GWL_STYLE) & WS_CAPTION, 0) << "no caption: no border";
  EXPECT_EQ(MainForm->Text(), "Gradient Test Setup");
  ASSERT_TRUE(MainForm->GradientPalette);
  PALETTEENTRY last{};
  // Without a buffer GetPaletteEntries returns the size of the palette: 64 entries, one for each
  // blend step from 0 to 63. The last one must be the second colour, which has no blue.
  ASSERT_EQ(GetPaletteEntries(MainForm->GradientPalette.Get(), 0, 64, nullptr), 64u);
  GetPaletteEntries(MainForm->GradientPalette.Get(), 63, 1, &last);
  EXPECT_EQ(last.peBlue, 0);
}

TEST_F(MainWindowTest, DialogsGoWithTheMinimizedApplicationExceptThoseKeptHidden) {
  SetupData.InstallHeader.Options.Include(hfBackgroundVisible);
  CreateMainForm(TestRun.Facts, TestRun.Outcome);
  TWizardForm shown(*MainForm, TestRun.Facts);
  shown.Show();
  TWizardForm kept(*MainForm, TestRun.Facts);
  // This wizard is never shown. Restoring the application must bring back only what minimizing
  // took away, so it has to stay hidden.
  kept.KeepHidden = true;
  Application.Minimize();
  EXPECT_TRUE(MainForm->AppMinimized);
  EXPECT_FALSE(shown.Visible());
  Application.Restore();
  EXPECT_FALSE(MainForm->AppMinimized);
  EXPECT_TRUE(shown.Visible());
  EXPECT_FALSE(kept.Visible());
}

TEST_F(MainWindowTest, ClosingAsksBeforeTheInstallationAndCancelsDuringIt) {
  test::SetMessage(msgExitSetupMessage, "Quit now?");
  CreateMainForm(TestRun.Facts, TestRun.Outcome);
  MainForm->Steps.CurStep = csWizard;
  {
    // Close blocks in its message box until the answerer's thread presses a button, so the
    // answerer has to exist before the call. The block ends its thread before the next part starts
    // one of its own.
    test::TBoxAnswerer answers({IDNO});
    MainForm->Close();
    EXPECT_EQ(answers.Answered(), 1);
    EXPECT_EQ(answers.Texts.at(0), "Quit now?");
  }
  EXPECT_FALSE(test::PumpUntilQuit()) << "No: setup goes on";

  MainForm->Steps.CurStep = csCopy;
  bool cancelRequested = false;
  // Closing during the copy step is tried from inside the installation, where a real one would
  // meet it. Yes does not break off the installation at once: it sets a request that the
  // installation reads from Progress, and the hook then reports Aborted, upon which the step
  // machine ends the message loop.
  MainForm->Steps.Hooks.RunInstallation = [&](const TInstallChoices&, TInstallProgress& Progress) {
    test::TBoxAnswerer answers({IDYES});
    MainForm->Close();
    EXPECT_EQ(answers.Answered(), 1);
    cancelRequested = Progress.CancelRequested();
    return TInstallOutcome::Aborted;
  };
  MainForm->Steps.Install();
  EXPECT_TRUE(cancelRequested);
  EXPECT_TRUE(test::PumpUntilQuit()) << "Yes: the message loop ends";
}

TEST_F(MainWindowTest, ClosingAfterTheInstallationDoesNotAskAndWhileEntriesRunIsRefused) {
  CreateMainForm(TestRun.Facts, TestRun.Outcome);
  MainForm->Steps.CurStep = csCopy;
  // While entries run, closing is ignored without a question, although the step is one in which it
  // would otherwise ask.
  MainForm->Steps.EntriesRunning = true;
  MainForm->Close();  // a box would block here
  EXPECT_FALSE(test::PumpUntilQuit());
  MainForm->Steps.EntriesRunning = false;
  MainForm->Steps.CurStep = csFinished;
  MainForm->Close();
  EXPECT_TRUE(test::PumpUntilQuit());
}

// Runs the whole step machine: the first step directly, the others from posted messages.
struct TStepRecorder {
  // Filled by the script event, in the order in which the steps are reported.
  std::vector<int> Steps;
  bool Installed = false;
  bool WizardShownOnInstallingPage = false;
  bool HadDisplay = false;
  TRunHooks Hooks;
  test::TTestRun& TestRun;

  explicit TStepRecorder(test::TTestRun& TestRun) : TestRun(TestRun) {
    TestRun.Facts.Summary.ScriptPresent = true;  // a very silent run with a script has its windows
    // The callbacks keep a pointer to this recorder, so it must stay where it is and outlive the
    // run.
    TestRun.Script.OnCurStepChanged = [this](TCurStep Step) { Steps.push_back(Step); };
    Hooks.RunInstallation = [this](const TInstallChoices&, TInstallProgress& Progress) {
      HadDisplay = Progress.HasDisplay();
      Installed = true;
      // Looked up during the installation, because by the end of the run the wizard may have moved
      // on from this page.
      WizardShownOnInstallingPage = WizardForm->Visible() && WizardForm->CurPageID() == wpInstalling;
      return TInstallOutcome::Installed;
    };
  }
  // Returns true once the run has posted its quit message. Waits about half a second at most (100
  // rounds of 5 ms), so a step machine that gets stuck fails the test instead of hanging it. The
  // quiet level must be set before the call, since the main form is created here.
  bool Run() {
    CreateMainForm(TestRun.Facts, TestRun.Outcome, Hooks);
    // The start step is reported from here; AdvanceStep begins with the one after it.
    ScriptEvents().CurStepChanged(csStart);
    MainForm->Steps.AdvanceStep();
    for (int i = 0; i < 100; ++i) {
      if (test::PumpUntilQuit()) return true;
      Sleep(5);
    }
    return false;
  }
};

TEST_F(MainWindowTest, VerySilentRunGoesThroughEveryStepWithoutShowingTheWizard) {
  SetupData.InstallHeader.QuietLevel = qlVerySilent;
  TStepRecorder run(TestRun);
  TestRun.Outcome.RestartNeeded = true;  // and no /NoRestart: restart without asking
  ASSERT_TRUE(run.Run());
  EXPECT_EQ(run.Steps, (std::vector<int>{csStart, csWizard, csCopy, csFinished, csTerminate}));
  EXPECT_TRUE(run.Installed);
  EXPECT_FALSE(WizardForm->Visible());
  EXPECT_FALSE(run.HadDisplay) << "no display in very silent runs";
  EXPECT_TRUE(TestRun.Outcome.RestartRequested);
}

TEST_F(MainWindowTest, SilentRunShowsTheWizardFromTheInstallingPageOn) {
  SetupData.InstallHeader.QuietLevel = qlSilent;
  TStepRecorder run(TestRun);
  TestRun.Outcome.RestartNeeded = true;
  // With the switch set, the silent run must end without a restart question. Nobody would answer
  // one here, and the run would hang.
  TestRun.Facts.Switches.CmdNoRestart = true;
  ASSERT_TRUE(run.Run());
  EXPECT_EQ(run.Steps.size(), 5u);
  EXPECT_TRUE(run.WizardShownOnInstallingPage);
  EXPECT_FALSE(TestRun.Outcome.RestartRequested) << "/NoRestart: silent mode does not ask";
}

TEST_F(MainWindowTest, AnErrorInAStepIsShownAndEndsTheRun) {
  std::vector<std::string> shown;
  Application.ShowException = [&](const std::string& Text) { shown.push_back(Text); };
  SetupData.InstallHeader.QuietLevel = qlVerySilent;
  TStepRecorder run(TestRun);
  // Replaces the callback that the recorder's constructor installed, so it has to come after it
  // and record the steps itself.
  TestRun.Script.OnCurStepChanged = [&](TCurStep Step) {
    run.Steps.push_back(Step);
    if (Step == csFinished) throw Exception("step failed");
  };
  ASSERT_TRUE(run.Run());
  EXPECT_EQ(shown, std::vector<std::string>{"step failed"});
  // The failed step was recorded before it threw. The script still hears of the termination, while
  // CurStep stays at the step that failed.
  EXPECT_EQ(run.Steps, (std::vector<int>{csStart, csWizard, csCopy, csFinished, csTerminate}));
  EXPECT_EQ(MainForm->Steps.CurStep, csFinished);
}

}  // namespace
}  // namespace cw
