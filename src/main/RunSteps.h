#pragma once
// TRunSteps: the run's step machine, csStart -> csWizard -> csCopy -> csFinished -> csTerminate,
// which the main window owns: what each step does when the run enters and leaves it, the
// installation with its progress channel, the [Run] entries and the restart decision. The main
// window shows the steps (its wizard, its background); every step after the first starts from
// its message loop.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "common/RunState.h"
#include "install/InstallDriver.h"
#include "main/RunHooks.h"
#include "wizard/WizardChoices.h"

namespace cw {

class TMainForm;

// Sets a flag for the length of a scope, whatever happens in it.
class TFlagScope {
public:
  explicit TFlagScope(bool& Flag) : Flag(Flag) { Flag = true; }
  ~TFlagScope() { Flag = false; }
  TFlagScope(const TFlagScope&) = delete;
  TFlagScope& operator=(const TFlagScope&) = delete;

private:
  bool& Flag;
};

class TRunSteps {
public:
  // Window is the main window that owns the steps and shows them. Facts and Outcome must outlive
  // the steps: they read the facts and decide the outcome.
  TRunSteps(TMainForm& Window, const TRunFacts& Facts, TRunOutcome& Outcome, TRunHooks Hooks);
  TRunSteps(const TRunSteps&) = delete;
  TRunSteps& operator=(const TRunSteps&) = delete;

  // What startup found: the switches, the folders, the summary of the setup.
  const TRunFacts& Facts;
  // How the run ends: the exit code, the restart needed and requested, the session's end.
  TRunOutcome& Outcome;
  // The work of other subsystems the steps call.
  TRunHooks Hooks;

  TCurStep CurStep = csStart;
  bool EntriesRunning = false;  // [Run] entries are executing: closing is refused

  // Leaves the current step, moves to the next one, tells the script, and starts the new
  // step's work; the silent modes go through several steps in one call.
  void AdvanceStep();
  // The work of csCopy: the installation, with a progress channel of its own that closing the
  // main window asks to cancel.
  TInstallOutcome Install();
  // Asks the running installation, if there is one, to cancel (the exit question was answered
  // Yes).
  void CancelInstall();
  // A cancel of the running installation has been asked for (and confirmed).
  bool InstallCancelRequested() const;

private:
  void LeaveCurrentStep();
  // Returns true when the run goes straight on to the next step.
  bool EnterCurrentStep();
  bool EnterCopyStep();
  void LeaveWizardStep();
  void RunEntriesAfterInstall();
  void LeaveFinishedStep();
  bool EnterWizardStep();
  bool EnterFinishedStep();
  void RunEntriesWithoutWizard();

  TMainForm& Window;
  // The choices of a windowless run, and the post-install entries it runs when it leaves
  // csFinished (those the Finished page would offer checked).
  std::unique_ptr<TWizardChoices> WindowlessChoices;
  std::vector<const TRunItem*> WindowlessRunEntries;
  // The wizard step's result: what the installation does ({app} and {group} read it).
  TInstallChoices Choices;
  // The installation's progress channel while it runs, else nullptr.
  TInstallProgress* RunningInstall = nullptr;
};

// Whether to restart Windows when the run leaves csFinished with a restart needed: normal
// mode follows the Finished page's Yes choice, silent mode asks unless /NoRestart, very silent
// mode restarts unless /NoRestart.
bool DecideRestart(uint8_t QuietLevel, bool NoRestart, const std::function<bool()>& YesChosen,
                   const std::function<bool()>& UserAgrees);

// Whether the run is to end: a cancelled installation, the end of the Windows session or of the
// message loop (the script's long calls stop then).
bool RunEndRequested();

}  // namespace cw
