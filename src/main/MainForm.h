#pragma once
// TMainForm: the application's main form. It is the optional full-screen background window (a
// colour gradient with the product name at the top left and its copyright line at the bottom
// right), and it owns the run: the step machine csStart -> csWizard -> csCopy -> csFinished ->
// csTerminate, whose members are defined in main/RunSteps.cpp. Every step after the first starts
// from the message loop, when WM_NEXTSTEP arrives.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/RunState.h"
#include "forms/Form.h"
#include "forms/StandardControls.h"
#include "install/InstallDriver.h"
#include "main/AboutBox.h"
#include "main/RunHooks.h"
#include "main/RunSteps.h"
#include "wizard/WizardChoices.h"
#include "wizard/win/WizardHost.h"

namespace cw {

constexpr UINT WM_NEXTSTEP = WM_USER + 3900;
class TMainForm : public TForm, public TWizardHost {
public:
  // Facts and Outcome must outlive the main window: its steps, the wizard and the installation
  // read the facts, and the steps decide the outcome.
  TMainForm(const TRunFacts& Facts, TRunOutcome& Outcome, TRunHooks Hooks);
  ~TMainForm() override;

  // What startup found: the switches, the folders, the summary of the setup.
  const TRunFacts& Facts;
  // How the run ends: the exit code, the restart needed and requested, the session's end.
  TRunOutcome& Outcome;
  // The work of other subsystems the steps call.
  TRunHooks Hooks;

  TCurStep CurStep = csStart;
  bool AppMinimized = false;    // last seen minimized state of the application
  bool EntriesRunning = false;  // [Run] entries are executing: closing is refused
  TPaletteHandle GradientPalette;  // none when the two background colours are equal

  // Leaves the current step, moves to the next one, tells the script, and starts the new
  // step's work; the silent modes go through several steps in one call.
  void AdvanceStep();
  void PostNextStep() override;
  // Centres Form on the background window's client area (or the screen without one), never
  // above or left of the screen's origin.
  void CenterDialog(TForm& Form) const override;
  // The work of csCopy: the installation, with a progress channel of its own that closing the
  // main window asks to cancel.
  TInstallOutcome Install();
  // A cancel of the running installation has been asked for (and confirmed).
  bool InstallCancelRequested() const;
  // The wizard's host: closing the wizard is closing the main window.
  void RequestClose() override { Close(); }
  void ShowAboutBox() override;
  HWND HostWindow() const override { return Handle(); }

  HPALETTE GetPalette() const override { return GradientPalette.Get(); }

  // A very silent run without a script has nothing that shows or asks for a window: the main
  // form then makes no window of its own (until something asks for its handle) and no wizard;
  // the steps follow each other in one call and the choices come from the choice model alone.
  const bool Windowless;
  // The window, made now if the run has none yet ({hwnd} of a windowless run).
  HWND MadeHandle();
  // The wizard's window, in a windowless run made now (hidden) once the run has reached
  // csWizard ({wizardhwnd}); nullptr before.
  HWND MadeWizardHandle();

protected:
  bool OnMessage(UINT Msg, WPARAM WParam, LPARAM LParam, LRESULT& Result) override;
  bool CloseQuery() override;  // FormCloseQuery
  void OnClose(TCloseAction& Action) override;

private:
  void MakeWindow();
  void ApplyBackgroundOptions();
  void BuildGradientPalette();
  void InstallApplicationHooks();
  void OnNextStep();
  void FormPaint(HDC DC);
  void FormKeyDown();
  void ShowChildForms(bool Show);
  void OnApplicationWindowPosChanged();
  void MakeWizard();

  // ---- the step machine (main/RunSteps.cpp) ----
  void LeaveCurrentStep();
  // Returns true when the run goes straight on to the next step.
  bool EnterCurrentStep();
  void LeaveWizardStep();
  void RunEntriesAfterInstall();
  void LeaveFinishedStep();
  bool EnterWizardStep();
  bool EnterFinishedStep();
  void RunEntriesWithoutWizard();

  // The choices of a windowless run, and the post-install entries it runs when it leaves
  // csFinished (those the Finished page would offer checked).
  std::unique_ptr<TWizardChoices> WindowlessChoices;
  // The wizard step's result: what the installation does ({app} and {group} read it).
  TInstallChoices Choices;
  std::vector<const TRunItem*> WindowlessRunEntries;
  bool MakingWizard = false;
  // The installation's progress channel while it runs, else nullptr.
  TInstallProgress* RunningInstall = nullptr;

  bool Closed = false;
  bool StartMaximized = false;
};

// Process-wide: the main form while the program runs, else nullptr; {hwnd}, the script's end
// check and the program entry reach the running window through it.
extern TMainForm* MainForm;

// Whether this run has no windows: very silent, without a script.
bool RunsWithoutWindows(const TRunFacts& Facts);

// Creates the main form for the run's Facts and Outcome (and makes it the application's main
// form); FreeForms destroys the wizard and the main form at the end of the program.
void CreateMainForm(const TRunFacts& Facts, TRunOutcome& Outcome, TRunHooks Hooks = {});
void FreeForms();

// The exit question (msgExitSetupMessage, Yes / No with No as default); true for Yes.
bool ConfirmExitSetup();

}  // namespace cw
