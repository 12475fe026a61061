// The wizard shell: button placement, page switching and skipping, the script's page events,
// the Installing page as the engine's display, and the Finished page's label and run boxes.
#include <gtest/gtest.h>

#include "FormsTestSupport.h"
#include "main/MainForm.h"
#include "wizard/win/FinishedPage.h"
#include "wizard/win/InstallingPage.h"
#include "wizard/win/PasswordPage.h"
#include "wizard/win/SelectDirPage.h"
#include "setupdata/Crc32.h"
#include "wizard/win/WizardForm.h"

namespace cw {
namespace {

class WizardFormTest : public ::testing::Test {
protected:
  void SetUp() override {
    test::SetMessage(msgButtonNext, "Next");
    test::SetMessage(msgButtonYes, "Yes");
    test::SetMessage(msgButtonNo, "No");
    test::SetMessage(msgButtonInstall, "Install");
    test::SetMessage(msgButtonCancel, "Cancel");
    test::SetMessage(msgButtonFinish, "Finish");
    test::SetMessage(msgInstallingLabel, "Installing [name]");
    SetupData.InstallHeader.ProductName = "Demo";
    CreateMainForm(TestRun.Facts, TestRun.Outcome);
  }
  void TearDown() override {
    Wizard.reset();
    FreeForms();
  }
  TWizardForm& MakeWizard() {
    Wizard = std::make_unique<TWizardForm>(*MainForm, TestRun.Facts);
    WizardForm = Wizard.get();
    return *Wizard;
  }
  test::TTestRun TestRun;
  // A WM_NEXTSTEP waiting for the main window, taken out of the queue.
  static bool NextStepPosted() {
    MSG msg;
    return PeekMessageA(&msg, MainForm->Handle(), WM_NEXTSTEP, WM_NEXTSTEP, PM_REMOVE) != FALSE;
  }
  template <typename TPage>
  static TPage& PageOf(TWizardForm& W, int ID) {
    return *dynamic_cast<TPage*>(W.FindPage(ID));
  }
  std::unique_ptr<TWizardForm> Wizard;
};

TEST_F(WizardFormTest, ButtonsSitAtTheRightEdgeAtTheirScaledWidth) {
  TWizardForm& w = MakeWizard();
  // The positions build on one another from the right. Unscaled, with a client width of 495,
  // Cancel is at 495 - 12 - 75 = 408, Next at 408 - 10 - 75 = 323 and Back at 323 - 75 = 248.
  const int width = w.Scaled(75);
  EXPECT_EQ(w.CancelButton->Width(), width);
  EXPECT_EQ(w.CancelButton->Left() + width, w.ClientWidth() - w.Scaled(12));
  EXPECT_EQ(w.NextButton->Left() + width, w.CancelButton->Left() - w.Scaled(10));
  EXPECT_EQ(w.BackButton->Left() + width, w.NextButton->Left()) << "Back touches Next";
}

TEST_F(WizardFormTest, WithoutBackgroundTheWizardCarriesTheWindowTitleAndCanBeMinimized) {
  test::SetMessage(msgSetupWindowTitle, "%1 Setup");
  TWizardForm& w = MakeWizard();
  EXPECT_EQ(w.Text(), "Demo Setup");
  EXPECT_TRUE(GetWindowLongA(w.Handle(), GWL_STYLE) & WS_MINIMIZEBOX);
  EXPECT_EQ(w.ClientWidth(), w.Scaled(495)) << "the client size survives the border change";
}

TEST_F(WizardFormTest, NextOnWelcomeStartsTheInstallationWhenEveryPageIsSkipped) {
  // With these two pages hidden and no documents, password or components in the header, nothing is
  // left between Welcome and Installing.
  SetupData.InstallHeader.Options.Include(hfHideGroupPage);
  SetupData.InstallHeader.Options.Include(hfHideReadyPage);
  TWizardForm& w = MakeWizard();
  EXPECT_EQ(w.CurPageID(), wpWelcome);
  EXPECT_EQ(w.NextButton->Text(), "Next");
  w.NextButton->Click();
  EXPECT_EQ(w.CurPageID(), wpInstalling);
  // The click only posts the next step, so the installation does not run inside the button's
  // handler.
  EXPECT_TRUE(NextStepPosted());
  EXPECT_FALSE(w.NextButton->Visible());
  EXPECT_TRUE(w.CancelButton->Visible());
  EXPECT_FALSE(w.BackButton->Visible());
  EXPECT_EQ(w.PageDescriptionLabel->Text(), "Installing Demo");
}

TEST_F(WizardFormTest, LicensePageAsksYesOrNoAndEnterDoesNotAccept) {
  SetupData.InstallHeader.LicenseDoc = "terms";
  TWizardForm& w = MakeWizard();
  w.NextButtonClick();
  EXPECT_EQ(w.CurPageID(), wpLicense);
  EXPECT_EQ(w.NextButton->Text(), "Yes");
  EXPECT_EQ(w.CancelButton->Text(), "No");
  // Without a default button, Enter cannot press Yes by accident. The page change has to set it
  // again, as the return to Welcome shows below.
  EXPECT_EQ(w.DefaultButton(), nullptr);
  EXPECT_TRUE(w.BackButton->Visible());
  w.BackButtonClick();
  EXPECT_EQ(w.CurPageID(), wpWelcome);
  EXPECT_EQ(w.DefaultButton(), w.NextButton);
}

TEST_F(WizardFormTest, BackPassesOverAPasswordOnceAccepted) {
  TestRun.Facts.Summary.PasswordNeeded = true;
  SetupData.InstallHeader.Options.Include(hfPassword);
  SetupData.InstallHeader.PasswordChecksum = CRC32Of("secret", 6);
  SetupData.InstallHeader.PreInstallDoc = "read me";
  TWizardForm& w = MakeWizard();
  w.NextButtonClick();
  ASSERT_EQ(w.CurPageID(), wpPassword);
  auto& page = dynamic_cast<TPasswordPage&>(*w.FindPage(wpPassword));
  page.PasswordEdit->SetText("secret");
  w.NextButtonClick();
  EXPECT_TRUE(page.PasswordGiven());
  ASSERT_EQ(w.CurPageID(), wpInfoBefore);
  w.BackButtonClick();
  EXPECT_EQ(w.CurPageID(), wpWelcome);
}

TEST_F(WizardFormTest, TheScriptSeesEveryPageAndCanSkipOrHoldPages) {
  std::vector<int> shown;
  TestRun.Script.OnCurPageChanged = [&](TWizardPage Page) { shown.push_back(Page); };
  TestRun.Script.OnSkipCurPage = [](TWizardPage Page) { return Page == wpLicense; };
  bool allowNext = false;
  TestRun.Script.OnNextButtonClick = [&](TWizardPage) { return allowNext; };
  SetupData.InstallHeader.LicenseDoc = "terms";
  SetupData.InstallHeader.PreInstallDoc = "read me";
  TWizardForm& w = MakeWizard();
  w.NextButtonClick();
  EXPECT_EQ(w.CurPageID(), wpWelcome) << "NextButtonClick said no";
  allowNext = true;
  w.NextButtonClick();
  EXPECT_EQ(w.CurPageID(), wpInfoBefore) << "the script skipped the license";
  EXPECT_EQ(shown, (std::vector<int>{wpWelcome, wpInfoBefore}));
}

// Most pages are made when first needed; shown on Welcome, the wizard makes the rest while
// nothing else waits (after the page is painted). Shown on another page it leaves them be.
TEST_F(WizardFormTest, PagesAreMadeWhenNeededOrWhileIdleOnWelcome) {
  SetupData.InstallHeader.LicenseDoc = "terms";
  const std::vector<int> later{wpLicense, wpPassword, wpInfoBefore, wpSelectComponents,
                               wpSelectTasks, wpReady, wpInfoAfter, wpFinished};
  // That a page is not made can only be seen by waiting, so this pumps for a full second. The
  // unsigned difference stays right even when the tick count wraps around.
  auto pumpAWhile = [] {
    for (DWORD start = GetTickCount(); GetTickCount() - start < 1000;) {
      test::PumpUntilQuit();
      Sleep(5);
    }
  };
  {
    TWizardForm& w = MakeWizard();
    EXPECT_FALSE(w.PageMade(wpLicense));
    // The page is changed before the wizard is shown, so it is not on Welcome when its idle time
    // begins.
    w.GoToPage(wpInstalling);
    w.Show();
    pumpAWhile();
    for (int id : later) EXPECT_FALSE(w.PageMade(id)) << id;
    w.SaveChoices();  // pages never made have nothing of their own to save
    w.ReleaseDocuments();
  }
  // Replaces the wizard of the block above, whose reference has gone out of scope by now. This one
  // stays on Welcome and may use its idle time.
  TWizardForm& w = MakeWizard();
  EXPECT_TRUE(w.PageMade(wpSelectDir)) << "moves the current directory at once";
  EXPECT_TRUE(w.PageMade(wpSelectProgramGroup)) << "settles the no-icons choice at once";
  w.Show();
  pumpAWhile();
  for (int id : later) EXPECT_TRUE(w.PageMade(id)) << id;
  EXPECT_EQ(w.CurPageID(), wpWelcome);
  w.NextButtonClick();
  EXPECT_EQ(w.CurPageID(), wpLicense);
}

// The directory page's drive box is made when the page is first shown: on the folder list's
// drive, right after the list in the tab order, where it was designed.
TEST_F(WizardFormTest, TheDriveBoxComesWithTheDirectoryPage) {
  SetupData.InstallHeader.Options.Include(hfCreateProductDir);
  TWizardForm& w = MakeWizard();
  auto& page = PageOf<TSelectDirPage>(w, wpSelectDir);
  // The page itself is made together with the wizard, but its drive box is still missing until the
  // page is shown.
  EXPECT_EQ(page.DriveList, nullptr);
  w.GoToPage(wpSelectDir);
  ASSERT_NE(page.DriveList, nullptr);
  EXPECT_EQ(std::toupper(page.DriveList->Drive()), std::toupper(page.DirList->Drive()));
  EXPECT_EQ(page.DriveList->DirList(), page.DirList);
  // Windows takes the tab order from the order of the sibling windows, so the next sibling is the
  // next tab stop.
  EXPECT_EQ(GetWindow(page.DirList->Handle(), GW_HWNDNEXT), page.DriveList->Handle());
  EXPECT_EQ(page.DriveList->Left(), page.DirList->Left());
  // The 1 taken off here and added below lets the controls touch without overlapping.
  EXPECT_GT(page.DriveList->Top(), page.DirList->Top() + page.DirList->Height() - 1);
  EXPECT_LT(page.DriveList->Top() + page.DriveList->Height(), page.DiskSpaceLabel->Top() + 1);
}

TEST_F(WizardFormTest, TheInstallingPageIsTheEnginesDisplayWhileTheWizardExists) {
  {
    TWizardForm& w = MakeWizard();
    TInstallingPage& p = PageOf<TInstallingPage>(w, wpInstalling);
    TInstallUI* display = w.InstallDisplay();
    ASSERT_NE(display, nullptr);
    display->ShowStatus("Extracting files...");
    display->ShowFilename("C:\\Program Files\\Demo\\readme.txt");
    display->ShowProgress(3000000000LL, 6000000000LL);  // beyond 32 bits
    EXPECT_EQ(p.StatusLabel->Text(), "Extracting files...");
    EXPECT_EQ(p.FilenameLabel->Text(), "C:\\Program Files\\Demo\\readme.txt");
    const TNewGauge& gauge = *p.ProgressGauge;
    EXPECT_EQ(TNewGauge::PercentText(gauge.MinValue(), gauge.MaxValue(), gauge.Progress()), "50 %");
    display->ShowProgress(10, 0);
    EXPECT_EQ(gauge.Progress(), 0) << "an empty total keeps the gauge empty";
    Wizard.reset();
  }
  SetupData.InstallHeader.QuietLevel = qlVerySilent;
  EXPECT_EQ(MakeWizard().InstallDisplay(), nullptr) << "very silent runs have no display";
}

TEST_F(WizardFormTest, TheRestartChoiceMovesBelowTheFinishedLabel) {
  TWizardForm& w = MakeWizard();
  TFinishedPage& p = PageOf<TFinishedPage>(w, wpFinished);
  // Kept from before the text is set: the label may grow in height to fit its lines, but its width
  // must stay the same.
  const int width = p.FinishedLabel->Width();
  w.ShowRestartChoice("A restart is needed. This text is long enough to take several lines on the page.");
  const int bottom = p.FinishedLabel->Top() + p.FinishedLabel->Height();
  EXPECT_EQ(p.YesRadio->Top(), bottom);
  EXPECT_EQ(p.NoRadio->Top(), bottom + w.Scaled(24));
  EXPECT_EQ(p.FinishedLabel->Width(), width);
  EXPECT_TRUE(p.YesRadio->Visible());
  // Yes is the choice before the user has touched either button.
  EXPECT_TRUE(w.RestartChosen());
}

TEST_F(WizardFormTest, ALongFinishedTextPushesTheRunCheckBoxesBelowIt) {
  std::string words;
  // Makes 400 characters, enough to wrap over many lines. Both forms of the label get the text, so
  // the test does not depend on which one the page picks.
  for (int i = 0; i < 40; ++i) words += "installed ";
  test::SetMessage(msgFinishedLabel, words);
  test::SetMessage(msgFinishedLabelNoIcons, words);
  TRunItem run;
  run.Name = "{app}\\Tool.exe";
  run.Options.Include(rnPostInstall);
  SetupData.ItemLists.Runs = {run};
  TWizardForm& w = MakeWizard();
  TFinishedPage& p = PageOf<TFinishedPage>(w, wpFinished);
  w.CreateRunCheckBoxes({}, {});
  ASSERT_EQ(p.RunCheckBoxes.size(), 1u);
  const int bottom = p.FinishedLabel->Top() + p.FinishedLabel->Height();
  EXPECT_GT(bottom, w.Scaled(96)) << "the text is longer than its design room";
  // The boxes have a fixed design position, but a label that reaches past it moves them down to
  // its bottom edge plus a scaled 13.
  EXPECT_GE(p.RunCheckBoxes[0]->Top(), bottom + w.Scaled(13)) << "an empty line after the text";
}

TEST_F(WizardFormTest, PostinstallEntriesGetCheckBoxesBelowEachOther) {
  test::SetMessage(msgRunEntryShellExec, "View %1");
  test::SetMessage(msgRunEntryExec, "Launch %1");
  auto entry = [](const std::string& Name, const std::string& Description, std::vector<TRunFlag> Flags) {
    TRunItem r;
    r.Name = Name;
    r.Description = Description;
    for (TRunFlag f : Flags) r.Options.Include(f);
    return r;
  };
  SetupData.ItemLists.Runs = {
      entry("{app}\\setup-helper.exe", "", {}),  // not postinstall: no box
      entry("{app}\\ReadMe.txt", "", {rnPostInstall, rnShellExec}),
      entry("{app}\\Demo.exe", "", {rnPostInstall, rnUnchecked}),
      entry("{app}\\Tool.exe", "Start the tool", {rnPostInstall}),
  };
  TWizardForm& w = MakeWizard();
  TFinishedPage& p = PageOf<TFinishedPage>(w, wpFinished);
  w.CreateRunCheckBoxes({}, {});
  const std::vector<TCheckBox*>& boxes = p.RunCheckBoxes;
  ASSERT_EQ(boxes.size(), 3u);
  // Without a description the text is built from the file name, with the folder removed. A shell
  // entry uses the View message and a plain one the Launch message, while a description is taken
  // as it is.
  EXPECT_EQ(boxes[0]->Text(), "View ReadMe.txt");
  EXPECT_EQ(boxes[1]->Text(), "Launch Demo.exe");
  EXPECT_EQ(boxes[2]->Text(), "Start the tool");
  EXPECT_TRUE(boxes[0]->Checked());
  EXPECT_FALSE(boxes[1]->Checked());
  EXPECT_EQ(boxes[0]->Top(), p.YesRadio->Top());
  // The row height is scaled first and then doubled, since scaling 48 at once could round to
  // another pixel.
  EXPECT_EQ(boxes[2]->Top(), p.YesRadio->Top() + 2 * w.Scaled(24));
  // The result points into the run list itself, so the list must not be changed while it is in
  // use. Entry 0 has no box and the box of entry 2 is not checked, which leaves 1 and 3.
  EXPECT_EQ(w.CheckedRunEntries(), (std::vector<const TRunItem*>{&SetupData.ItemLists.Runs[1], &SetupData.ItemLists.Runs[3]}));
  EXPECT_EQ(p.FirstRunCheckBox, boxes[0]);
}

TEST_F(WizardFormTest, ExpandWizardTextFillsNamesAndSizesRoundedUp) {
  SetupData.InstallHeader.ProductTitle = "Demo 1.0";
  EXPECT_EQ(ExpandWizardText("[name] / [name/ver] / [kb] KB", 1), "Demo / Demo 1.0 / 1 KB");
  // One byte over a megabyte already counts as another tenth.
  EXPECT_EQ(MegabytesText(1048577, "."), "1.1");
  EXPECT_EQ(MegabytesText(0, "."), "0.0");
  // For 2097151 bytes the whole part is 1 and the remaining 1048575 bytes round up to 10 tenths.
  // These have to become the next whole megabyte, not 1,10.
  EXPECT_EQ(MegabytesText(1048576 * 2 - 1, ","), "2,0") << "tenths rounded up to ten carry over";
  EXPECT_EQ(ExpandWizardText("[kb]", 0), "0");
  // 1025 bytes are just over 1 KB and round up to 2, while 0 above stays 0.
  EXPECT_EQ(ExpandWizardText("[kb]", 1025), "2");
}

}  // namespace
}  // namespace cw
