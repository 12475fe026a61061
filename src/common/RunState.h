#pragma once
// The run state that startup sets and the rest of the program reads: how the program was
// started, the switches, the platform and the directory values. One definition, used everywhere.
#include <cstdint>
#include <string>
#include <vector>

#include "common/VersionCheck.h"
#include "setupdata/SetupData.h"

namespace cw {

// How the program was started.
extern bool LoaderMode;
extern uintptr_t LoaderWindow;  // the loader's window handle
extern std::string SetupProgramFile;
extern std::string SetupSourceDir;
extern int64_t MessagesOffset, SetupDataOffset, FileDataOffset;
extern int FirstSwitchParam;

// The switches.
extern bool CmdSilent, CmdVerySilent, CmdNoRestart, CmdNoIcons, CmdDetachedMsg;
extern std::vector<std::string> CmdComponents;
extern std::string CmdDir, CmdGroup, CmdLoadInf, CmdSaveInf;
extern std::string CmdLog;  // "/LOG=": the install trace's file; empty: no trace

// The platform.
extern bool OnNTPlatform;
extern uint32_t OSVersion;
extern uint16_t OSServicePack;
extern bool UsingNewGUI;
extern bool UserIsAdmin;
TOSVersionInfo CurrentOSVersion();

// Directory values.
extern std::string WindowsDir, SystemDir, SystemDrive, RunTempDir, ProgramFilesDir,
    CommonFilesDir, FontsFallbackDir, DaoDir;

// The wizard's choices that constants expand to: {app} and the program group name.
extern std::string WizardDirValue, WizardGroupValue;
// The rest of the choices taken over from the wizard: the no-icons check box, the selected
// components and tasks.
extern bool WizardNoIcons;
extern std::vector<std::string> WizardComponents, WizardTasks;
// The setup type chosen in the wizard (an entry of SetupData's type list), or nullptr.
extern const TTypeItem* WizardSetupType;

// The steps of the run and the wizard's pages, in the order the script sees them as integers.
enum TCurStep : uint8_t { csStart, csWizard, csCopy, csFinished, csTerminate };
enum TWizardPage : uint8_t {
  wpWelcome, wpLicense, wpPassword, wpInfoBefore, wpSelectDir, wpSelectComponents,
  wpSelectProgramGroup, wpSelectTasks, wpReady, wpInstalling, wpInfoAfter, wpFinished
};
constexpr int WizardPageCount = wpFinished + 1;

// The loaded setup data (header, font settings, bitmaps, entry lists).
extern TSetupData SetupData;

// Summary of the loaded setup.
extern bool ScriptPresent, PasswordNeeded, RestartNeeded;
extern std::string UninstallKeyName;
extern bool CustomTypeExists, ComponentsExist, ShortcutsExist, TaskShortcutsExist, TasksExist;
extern uint32_t RequiredDiskSpace;
extern std::vector<std::string> FilesToDeleteAtEnd, DirsToDeleteAtEnd;

// Set by the main window when the user has confirmed cancelling during the install step; the
// engine's event pump raises the silent abort when it sees it.
extern bool AbortRequested;
// Set by the main window when Windows tells it that the session is ending.
extern bool SessionEnding;
// Set by the main window when the run ends with a restart of Windows (done at shutdown).
extern bool RestartRequested;

// The process's exit code; the README lists them for deployment tools.
enum TSetupExitCode : int {
  ecCompleted = 0,               // the installation was done and committed
  ecStartupFailed = 1,           // setup could not start (an error box at startup)
  ecStoppedBeforeInstall = 2,    // cancelled, or stopped by the script, before installing
  ecInstallFailed = 3,           // the installation failed and was rolled back
  ecInstallCancelled = 4,        // cancelled during the installation, rolled back
  ecFailedAfterInstall = 5,      // installed, but a later step of the run failed
};
extern TSetupExitCode SetupExitCode;

}  // namespace cw
