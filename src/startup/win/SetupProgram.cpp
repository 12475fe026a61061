// The program entry: startup, the run, shutdown, with one top-level error handler.
// The process's exit code says how the run ended (TSetupExitCode). The same program is the
// uninstaller setup places beside an application (uninstall/win/Uninstaller.h).
#include <windows.h>

#include <string>

#include "base/Exceptions.h"
#include "common/PathNames.h"
#include "common/ScriptEvents.h"
#include "common/win/AnsiNames.h"
#include "common/win/ComUse.h"
#include "common/win/FileSystem.h"
#include "common/win/MsgBox.h"
#include "common/win/StepTimes.h"
#include "common/win/SystemLibrary.h"
#include "common/win/WinConstantHost.h"
#include "common/win/WindowsVersion.h"
#include "forms/Application.h"
#include "install/EntryView.h"
#include "install/InstallDriver.h"
#include "install/win/RunEntries.h"
#include "main/MainForm.h"
#include "main/RunHooks.h"
#include "script/win/ScriptHostWin.h"
#include "setupdata/Messages.h"
#include "startup/CmdLine.h"
#include "startup/win/Startup.h"
#include "uninstall/win/Uninstaller.h"
#include "wizard/win/FolderBrowser.h"
#include "wizard/win/ScriptDlgPages.h"

namespace cw {
namespace {

void ShowTopLevelError(const std::string& Text) {
  // Before the messages are loaded the caption is empty.
  ShowFatalError(AddPeriod(Text), MessageTable[msgErrorTitle]);
}

// Runs Body; the silent abort ends quietly, anything else is shown.
template <typename F> void Protected(F Body) {
  try {
    Body();
  } catch (const EAbort&) {
  } catch (const std::exception& e) {
    ShowTopLevelError(e.what());
  }
}

// After startup: the main form takes the first step at once; every later step starts from the
// message loop.
void StartRun(const TRunFacts& Facts, TRunOutcome& Outcome) {
  Application.SetTitle(Facts.ApplicationTitle);
  TRunHooks Hooks;
  Hooks.RunInstallation = [&Facts, &Outcome](const TInstallChoices& Choices, TInstallProgress& Progress) {
    NoteStep("wizard step done, installation begins");
    const TInstallOutcome installed = RunInstallation(Facts, Outcome, Choices, Progress);
    NoteStep("installation done");
    return installed;
  };
  Hooks.RunEntry = [&Facts, &Outcome](const TRunItem& Entry) {
    int32_t errorCode = 0;
    // A program of a completed installation that does not start makes the run's code 5.
    const TView view = ViewOfEntry(Facts.Summary.Is64BitInstallMode, Entry.Options.Contains(rnOtherView));
    if (!ExecuteRunItem(Entry, errorCode, view) && Outcome.ExitCode == ecCompleted)
      Outcome.ExitCode = ecFailedAfterInstall;
  };
  CreateMainForm(Facts, Outcome, std::move(Hooks));
  NoteStep("main window created");
  ScriptEvents().CurStepChanged(csStart);
  MainForm->Steps.AdvanceStep();
}

int RunProgram() {
  NoteStep("program entry (process start, DLLs, run-time library)");
  SetCommandLine(GetCommandLineA(), OwnProgramFile());
  // Known from the start, so that not even a missing messages file leaves a box waiting.
  AnswerBoxesUnattended(UnattendedSwitchGiven());
  if (const std::wstring garbled = NameOutsideCodePage(); !garbled.empty())
    return RefuseNameOutsideCodePage(garbled, UnattendedSwitchGiven());
  DetectWindowsVersion();
  InitCommonFunctions();
  // The run's facts (startup fills them, everything after it reads them) and how it ends.
  TRunFacts facts;
  TRunOutcome outcome;
  InstallScriptHost(facts, RunEndRequested);
  InstallSelectDirFunction();
  InstallScriptDlgPageFunctions();
  NoteStep("Windows version, script functions");
  bool started = false;
  Protected([&] {
    RunStartup(facts, outcome);
    // A run with windows has COM from the start (the shell's controls use it); a windowless
    // one starts it when it first makes a shell link, registers a file or starts a program.
    if (!RunsWithoutWindows(facts)) UseCom();
    outcome.ExitCode = ecStoppedBeforeInstall;
    StartRun(facts, outcome);
    started = true;
  });
  if (started) Application.Run();
  NoteStep("message loop ended");
  Protected([&] { RunShutdown(facts, outcome); });
  FreeForms();
  EndComUse();
  NoteStep("program ends (windows destroyed, COM ended)");
  return outcome.ExitCode;
}

}  // namespace
}  // namespace cw

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  // Setup runs from a download folder, the uninstaller from the application's and its finishing
  // copy from the temporary folder: no DLL planted there is loaded in place of a system one.
  cw::RestrictDllSearchToSystem();
  const std::string Self = cw::OwnProgramFile();
  if (cw::StartedAsUninstaller(Self)) return cw::RunUninstallerProgram(Self);
  return cw::RunProgram();
}
