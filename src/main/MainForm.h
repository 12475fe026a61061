#pragma once
// TMainForm: the application's main form. It is the optional full-screen background window (a
// colour gradient with the product name at the top left and its copyright line at the bottom
// right), and it owns the run's step machine (main/RunSteps.h), whose every step after the first
// starts from the message loop, when WM_NEXTSTEP arrives.
#include <memory>
#include <string>

#include "common/RunState.h"
#include "forms/Form.h"
#include "forms/StandardControls.h"
#include "main/AboutBox.h"
#include "main/RunHooks.h"
#include "main/RunSteps.h"
#include "wizard/win/WizardHost.h"

namespace cw {

constexpr UINT WM_NEXTSTEP = WM_USER + 3900;
class TMainForm : public TForm, public TWizardHost {
public:
  // Facts and Outcome must outlive the main window: its steps, the wizard and the installation
  // read the facts, and the steps decide the outcome.
  TMainForm(const TRunFacts& Facts, TRunOutcome& Outcome, TRunHooks Hooks);
  ~TMainForm() override;

  // The run's steps, which this window shows.
  TRunSteps Steps;

  bool AppMinimized = false;    // last seen minimized state of the application
  TPaletteHandle GradientPalette;  // none when the two background colours are equal

  void PostNextStep() override;
  // Centres Form on the background window's client area (or the screen without one), never
  // above or left of the screen's origin.
  void CenterDialog(TForm& Form) const override;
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
  // Makes the wizard for the run's facts (the steps' csWizard, or {wizardhwnd}).
  void MakeWizard();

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

  bool MakingWizard = false;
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
