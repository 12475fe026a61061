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

TRunSteps::TRunSteps(TMainForm& Window, const TRunFacts& Facts, TRunOutcome& Outcome, TRunHooks Hooks)
    : Facts(Facts), Outcome(Outcome), Hooks(std::move(Hooks)), Window(Window) {}

// ---- the step machine ----

void TRunSteps::AdvanceStep() {
  // A stray WM_NEXTSTEP after the last step has nowhere to go.
  while (CurStep != csTerminate) {
    LeaveCurrentStep();
    CurStep = static_cast<TCurStep>(CurStep + 1);
    ScriptEvents().CurStepChanged(CurStep);
    if (!EnterCurrentStep()) return;
  }
}

void TRunSteps::LeaveCurrentStep() {
  switch (CurStep) {
    case csWizard: LeaveWizardStep(); break;
    case csCopy: RunEntriesAfterInstall(); break;
    case csFinished: LeaveFinishedStep(); break;
    case csStart:
    case csTerminate: break;
  }
}

bool TRunSteps::EnterCurrentStep() {
  switch (CurStep) {
    case csWizard: return EnterWizardStep();
    case csCopy: return EnterCopyStep();
    case csFinished: return EnterFinishedStep();
    case csTerminate:
      if (Window.Windowless && !Window.Handle())
        Application.Terminate();
      else
        Window.Close();
      return false;
    case csStart: break;
  }
  return false;
}

bool TRunSteps::EnterCopyStep() {
  if (!Window.Windowless) {
    Application.Restore();
    Window.Repaint();
  }
  // A failed or cancelled installation has been rolled back: the run ends.
  if (Hooks.RunInstallation && Install() != TInstallOutcome::Installed) {
    Application.Terminate();
    return false;
  }
  // Without windows no message can come between the steps: the run goes straight on.
  if (Window.Windowless) return true;
  Window.PostNextStep();
  return false;
}

bool TRunSteps::EnterWizardStep() {
  if (Window.Windowless) {
    WindowlessChoices = std::make_unique<TWizardChoices>(SetupData, TChoiceSwitches::From(Facts),
                                                         ReadPreviousChoices(Facts.Summary));
    NoteStep("choices computed (no wizard)");
    return true;
  }
  Application.Restore();
  Window.MakeWizard();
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

void TRunSteps::LeaveWizardStep() {
  Choices = Window.Windowless ? WindowlessChoices->Result() : WizardForm->SaveChoices();
  // From here on {app} and {group} stand for the choices the installation receives.
  SetConstantInstallChoices(&Choices);
  if (!Facts.Switches.CmdSaveInf.empty()) SaveChoicesFile(Facts.Switches.CmdSaveInf, Choices);
  if (!Window.Windowless) WizardForm->ReleaseDocuments();
}

namespace {
// The entries that are not post-install ones run right after the installation.
bool RunsAfterInstall(const TRunItem& Entry, const TInstallChoices& Choices) {
  return !Entry.Options.Contains(rnPostInstall) && ShouldProcessRunItem(&Choices.Components, &Choices.Tasks, Entry);
}
}  // namespace

void TRunSteps::RunEntriesWithoutWizard() {
  TFlagScope running(EntriesRunning);
  for (const TRunItem& entry : SetupData.ItemLists.Runs)
    if (RunsAfterInstall(entry, Choices) && Hooks.RunEntry) Hooks.RunEntry(entry);
}

void TRunSteps::RunEntriesAfterInstall() {
  if (SetupData.ItemLists.Runs.empty()) return;
  if (Window.Windowless) return RunEntriesWithoutWizard();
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

bool TRunSteps::EnterFinishedStep() {
  if (Window.Windowless) {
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
  Window.Repaint();
  WizardForm->GoToPage(nextPage);
  WizardForm->KeepHidden = false;
  WizardForm->Show();
  return false;
}

void TRunSteps::LeaveFinishedStep() {
  if (!Outcome.RestartNeeded) {
    TFlagScope running(EntriesRunning);
    for (const TRunItem* entry : Window.Windowless ? WindowlessRunEntries : WizardForm->CheckedRunEntries())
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

bool TRunSteps::InstallCancelRequested() const { return RunningInstall && RunningInstall->CancelRequested(); }

void TRunSteps::CancelInstall() {
  if (RunningInstall) RunningInstall->RequestCancel();
}

// The installation's progress channel lives while it runs: its display is the wizard's Installing
// page, its pump the application's message loop, and the main window asks it to cancel.
TInstallOutcome TRunSteps::Install() {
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
  return (MainForm && (MainForm->Steps.InstallCancelRequested() || MainForm->Steps.Outcome.SessionEnding)) ||
         Application.Terminated();
}

}  // namespace cw
