// The program entry: startup, the run, shutdown, with one top-level error handler.
// The process's exit code says how the run ended (TSetupExitCode).
#include <windows.h>
#include <objbase.h>

#include <string>

#include "base/Exceptions.h"
#include "common/PathFunc.h"
#include "common/ScriptEvents.h"
#include "common/win/SystemLibrary.h"
#include "common/win/WinConstantHost.h"
#include "common/win/WindowsVersion.h"
#include "forms/Application.h"
#include "install/InstallDriver.h"
#include "install/win/RunEntries.h"
#include "main/MainForm.h"
#include "main/RunHooks.h"
#include "script/win/ScriptHostWin.h"
#include "setupdata/Messages.h"
#include "startup/CmdLine.h"
#include "startup/win/Startup.h"
#include "wizard/win/SelDir.h"
#include "wizard/win/ScriptDlgPages.h"

namespace cw {
namespace {

void ShowTopLevelError(const std::string& Text) {
  // Before the messages are loaded the caption is empty.
  MessageBoxA(nullptr, AddPeriod(Text).c_str(), MessageTable[msgErrorTitle].c_str(),
              MB_OK | MB_ICONSTOP | MB_TASKMODAL);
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

std::string ModuleFileName() {
  char path[MAX_PATH + 1] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  return path;
}

// After startup: the main form takes the first step at once; every later step starts from the
// message loop.
void StartRun() {
  Application.SetTitle(ApplicationTitle);
  RunHooks.RunInstallation = RunInstallation;
  RunHooks.RunEntry = [](const TRunItem& Entry) {
    int32_t ErrorCode = 0;
    ExecuteRunItem(Entry, ErrorCode);
  };
  CreateMainForm();
  ScriptEvents().CurStepChanged(csStart);
  MainForm->AdvanceStep();
}

// COM serves the shell links and type libraries for the whole run.
bool InitializeCom() {
  const HRESULT Result = CoInitialize(nullptr);
  if (SUCCEEDED(Result)) return true;
  char Text[64];
  wsprintfA(Text, "CoInitialize failed (0x%.8X)", static_cast<unsigned>(Result));  // the COM code form of ComFunctionFailedText
  ShowTopLevelError(Text);
  return false;
}

int RunProgram() {
  if (!InitializeCom()) return ecStartupFailed;
  SetCommandLine(GetCommandLineA(), ModuleFileName());
  DetectWindowsVersion();
  InitCommonFunctions();
  InstallScriptHost();
  InstallSelectDirFunction();
  InstallScriptDlgPageFunctions();
  bool started = false;
  Protected([&] {
    RunStartup();
    SetupExitCode = ecStoppedBeforeInstall;
    StartRun();
    started = true;
  });
  if (started) Application.Run();
  Protected([] { RunShutdown(); });
  FreeForms();
  CoUninitialize();
  return SetupExitCode;
}

}  // namespace
}  // namespace cw

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  cw::RestrictDllSearchToSystem();
  return cw::RunProgram();
}
