#include "main/RunSteps.h"

#include "common/EntrySelection.h"
#include "common/ScriptEvents.h"
#include "common/win/ChoicesFile.h"
#include "common/win/MsgBox.h"
#include "common/win/StepTimes.h"
#include "common/win/WinConstantHost.h"
#include "forms/Application.h"
#include "main/MainForm.h"
#include "setupdata/Messages.h"
#include "wizard/win/PreviousChoices.h"
#include "wizard/win/WizardForm.h"

namespace cw {

namespace {

const TInstallHeader& Header() { return SetupData.InstallHeader; }
bool HasOption(THeaderFlag Flag) { return Header().Options.Contains(Flag); }

}  // namespace

// ---- the step machine ----

void TMainForm::AdvanceStep() {
  // A stray WM_NEXTSTEP after the last step has nowhere to go.
  while (CurStep != csTerminate) {
    LeaveCurrentStep();
    CurStep = static_cast<TCurStep>(CurStep + 1);
    ScriptEvents().CurStepChanged(CurStep);
    if (!EnterCurrentStep()) return;
  }
}

void TMainForm::LeaveCurrentStep() {
  switch (CurStep) {
    case csWizard: LeaveWizardStep(); break;
    case csCopy: RunEntriesAfterInstall(); break;
    case csFinished: LeaveFinishedStep(); break;
    case csStart:
    case csTerminate: break;
  }
}

bool TMainForm::EnterCurrentStep() {
  switch (CurStep) {
    case csWizard: return EnterWizardStep();
    case csCopy:
      if (!Windowless) {
        Application.Restore();
        Repaint();
      }
      // A failed or cancelled installation has been rolled back: the run ends.
      if (Hooks.RunInstallation && Install() != TInstallOutcome::Installed) {
        Application.Terminate();
        return false;
      }
      // Without windows no message can come between the steps: the run goes straight on.
      if (Windowless) return true;
      PostNextStep();
      return false;
    case csFinished: return EnterFinishedStep();
    case csTerminate:
      if (Windowless && !Handle())
        Application.Terminate();
      else
        Close();
      return false;
    case csStart: break;
  }
  return false;
}

bool TMainForm::EnterWizardStep() {
  if (Windowless) {
    WindowlessChoices = std::make_unique<TWizardChoices>(SetupData, TChoiceSwitches::From(Facts),
                                                         ReadPreviousChoices(Facts.Summary));
    NoteStep("choices computed (no wizard)");
    return true;
  }
  Application.Restore();
  MakeWizard();
  NoteStep("wizard created");
  switch (Header().QuietLevel) {
    case qlNormal:
      WizardForm->Show();
      NoteStep("wizard shown");
      return false;
    case qlSilent:
      WizardForm->GoToPage(wpInstalling);
      WizardForm->Show();
      return true;
    default:
      return true;
  }
}

void TMainForm::LeaveWizardStep() {
  Choices = Windowless ? WindowlessChoices->Result() : WizardForm->SaveChoices();
  // From here on {app} and {group} stand for the choices the installation receives.
  SetConstantInstallChoices(&Choices);
  if (!Facts.Switches.CmdSaveInf.empty()) SaveChoicesFile(Facts.Switches.CmdSaveInf, Choices);
  if (!Windowless) WizardForm->ReleaseDocuments();
}

namespace {
// The entries that are not post-install ones run right after the installation.
bool RunsAfterInstall(const TRunItem& Entry, const TInstallChoices& Choices) {
  return !Entry.Options.Contains(rnPostInstall) && ShouldProcessRunItem(&Choices.Components, &Choices.Tasks, Entry);
}
}  // namespace

void TMainForm::RunEntriesWithoutWizard() {
  TFlagScope running(EntriesRunning);
  for (const TRunItem& entry : SetupData.ItemLists.Runs)
    if (RunsAfterInstall(entry, Choices) && Hooks.RunEntry) Hooks.RunEntry(entry);
}

void TMainForm::RunEntriesAfterInstall() {
  if (SetupData.ItemLists.Runs.empty()) return;
  if (Windowless) return RunEntriesWithoutWizard();
  bool hiddenHere = false;
  {
    WizardForm->SetEnabled(false);
    WizardForm->SetCancelEnabled(false);
    TFlagScope running(EntriesRunning);
    struct TRestore {
      bool& HiddenHere;
      ~TRestore() {
        WizardForm->SetCancelEnabled(true);
        WizardForm->SetEnabled(true);
        if (HiddenHere) {
          WizardForm->KeepHidden = false;
          WizardForm->Show();
        }
      }
    } restore{hiddenHere};
    for (const TRunItem& entry : SetupData.ItemLists.Runs) {
      if (!RunsAfterInstall(entry, Choices)) continue;
      WizardForm->ShowRunStatus(entry.StatusText.empty() ? MessageTable[msgStatusRunProgram] : entry.StatusText);
      if (entry.Options.Contains(rnHideWizard)) {
        if (WizardForm->Visible() && !hiddenHere) {
          hiddenHere = true;
          WizardForm->KeepHidden = true;
          WizardForm->Hide();
        }
      } else if (hiddenHere) {
        hiddenHere = false;
        WizardForm->KeepHidden = false;
        WizardForm->Show();
      }
      if (Hooks.RunEntry) Hooks.RunEntry(entry);
    }
  }
  Application.BringToFront();
}

bool TMainForm::EnterFinishedStep() {
  if (Windowless) {
    if (!Outcome.RestartNeeded)
      for (const TRunItem& entry : SetupData.ItemLists.Runs)
        if (OfferedAfterInstall(&Choices.Components, &Choices.Tasks, entry) && !entry.Options.Contains(rnUnchecked))
          WindowlessRunEntries.push_back(&entry);
    return true;
  }
  if (Outcome.RestartNeeded) {
    WizardForm->ShowRestartChoice(
        ExpandWizardText(MessageTable[msgFinishedRestartLabel], Facts.Summary.RequiredDiskSpace));
  } else {
    WizardForm->CreateRunCheckBoxes(Choices.Components, Choices.Tasks);
  }
  if (Header().QuietLevel != qlNormal) return true;
  TWizardPage nextPage = wpFinished;
  if (!Header().PostInstallDoc.empty()) {
    WizardForm->LoadInfoAfter();
    nextPage = wpInfoAfter;
  } else {
    const bool skipped = (!Outcome.RestartNeeded && HasOption(hfHideFinishedPage)) || ScriptEvents().SkipCurPage(wpFinished);
    if (skipped) return true;
  }
  Application.Restore();
  Repaint();
  WizardForm->GoToPage(nextPage);
  WizardForm->KeepHidden = false;
  WizardForm->Show();
  return false;
}

void TMainForm::LeaveFinishedStep() {
  if (!Outcome.RestartNeeded) {
    TFlagScope running(EntriesRunning);
    for (const TRunItem* entry : Windowless ? WindowlessRunEntries : WizardForm->CheckedRunEntries())
      if (Hooks.RunEntry) Hooks.RunEntry(*entry);
    return;
  }
  Outcome.RestartRequested = DecideRestart(
      Header().QuietLevel, Facts.Switches.CmdNoRestart, [] { return WizardForm->RestartChosen(); },
      [this] {
        const std::string question =
            ExpandWizardText(MessageTable[msgFinishedRestartMessage], Facts.Summary.RequiredDiskSpace);
        return MsgBox(question, "", mbConfirmation, MB_YESNO) == IDYES;
      });
}

bool DecideRestart(uint8_t QuietLevel, bool NoRestart, const std::function<bool()>& YesChosen,
                   const std::function<bool()>& UserAgrees) {
  switch (QuietLevel) {
    case qlNormal: return YesChosen();
    case qlSilent: return !NoRestart && UserAgrees();
    default: return !NoRestart;
  }
}

// ---- the installation ----

bool TMainForm::InstallCancelRequested() const { return RunningInstall && RunningInstall->CancelRequested(); }

// The installation's progress channel lives while it runs: its display is the wizard's Installing
// page, its pump the application's message loop, and the main window asks it to cancel.
TInstallOutcome TMainForm::Install() {
  TInstallProgress Progress(WizardForm ? WizardForm->InstallDisplay() : nullptr);
  Progress.SetMessagePump([&Progress] {
    Application.ProcessMessages();
    // A closed main window ends the message loop, which counts as a confirmed cancel.
    if (Application.Terminated()) Progress.RequestCancel();
  });
  RunningInstall = &Progress;
  struct TForget {
    TInstallProgress*& Running;
    ~TForget() { Running = nullptr; }
  } forget{RunningInstall};
  return Hooks.RunInstallation(Choices, Progress);
}

bool RunEndRequested() {
  return (MainForm && (MainForm->InstallCancelRequested() || MainForm->Outcome.SessionEnding)) ||
         Application.Terminated();
}

}  // namespace cw
