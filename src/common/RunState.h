#pragma once
// The run as values. The program entry owns one TRunFacts, which startup fills (how the program
// was started, the switches, the directory values, the summary of the loaded setup) and which is
// handed to whoever needs it; the wizard makes one TInstallChoices that the install step
// receives; TRunOutcome, the program entry's too, collects how the run ends. What stays
// process-wide is marked "Process-wide" with its reason.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/AdminRights.h"
#include "common/VersionCheck.h"
#include "setupdata/SetupData.h"

namespace cw {

// How the program was started: directly, or by the loader with "/SL3 <window> <file> <offsets>".
struct TStartMode {
  bool LoaderMode = false;
  uintptr_t LoaderWindow = 0;  // the loader's window handle
  std::string SetupProgramFile;
  std::string SetupSourceDir;
  int64_t MessagesOffset = 0, SetupDataOffset = 0, FileDataOffset = 0;
  int FirstSwitchParam = 1;  // the first parameter that is a user switch
};

// The setting of a setup made only for deployment: "1" runs it as with /UNATTENDED.
constexpr char UnattendedSetting[] = "Unattended";

// The user's switches, as the command-line parser returns them (and a /LoadInf= file changes
// them before anyone reads them).
struct TCommandLine {
  bool CmdSilent = false, CmdVerySilent = false, CmdNoRestart = false, CmdNoIcons = false,
       CmdDetachedMsg = false;
  bool CmdUnattended = false;  // "/UNATTENDED", or the setup's Unattended setting: no box waits
  std::vector<std::string> CmdComponents;
  std::optional<std::vector<std::string>> CmdTasks;  // "/TASKS=": exactly these tasks (none when empty)
  std::string CmdType;                                // "/TYPE=": the setup type's name
  std::string CmdDir, CmdGroup, CmdLoadInf, CmdSaveInf;
  std::string CmdLog;  // "/LOG=": the install trace's file; empty: no trace
  std::optional<std::string> CmdPassword;  // "/PASSWORD=": the setup's password; never traced
  std::string CmdLang;                     // "/LANG=": the language of the run, by its name
};

// The Windows this process runs on and the rights it has; detected once at program start.
struct TPlatform : TOSVersionInfo {
  bool UsingNewGUI = false;  // Windows 4.0 or later: the new shell
  TTokenRights TokenRights = trStandardUser;  // what the process token says (common/AdminRights.h)
  bool UserIsAdmin = false;                   // IsAdministrator(TokenRights)
  // The run installs for the whole machine (HKLM uninstall key, common folders, an installation
  // only an administrator removes) rather than for its user: decided at start from the setup's
  // install scope and the token (common/InstallScope.h).
  bool PerMachine = false;
  bool IsWin64 = false;  // 64-bit Windows: this 32-bit process runs in its 32-bit subsystem
};

// The directories startup works out.
struct TDirectories {
  std::string WindowsDir, SystemDir, SystemDrive, RunTempDir, ProgramFilesDir, CommonFilesDir,
      FontsFallbackDir, DaoDir;
  // The folders of both worlds: on 32-bit Windows the 32-bit ones are the only ones and the
  // 64-bit ones are empty. System32Dir is the 32-bit system folder (SysWOW64 on 64-bit Windows).
  std::string ProgramFiles32Dir, ProgramFiles64Dir, CommonFiles32Dir, CommonFiles64Dir, System32Dir,
      System64Dir;
  std::string UserProgramFilesDir;  // {userpf}
};

// What startup works out from the loaded setup data once its entry lists are final.
struct TSetupSummary {
  bool ScriptPresent = false, PasswordNeeded = false;
  // An x64 setup on 64-bit Windows (common/Architecture.h): {pf}, {cf} and {sys} are the native
  // folders, registry entries use the 64-bit view and file operations see the native file system.
  bool Is64BitInstallMode = false;
  std::string UninstallKeyName;
  bool CustomTypeExists = false, ComponentsExist = false, ShortcutsExist = false,
       TaskShortcutsExist = false, TasksExist = false;
  uint32_t RequiredDiskSpace = 0;
};

// The run's facts: filled once by startup, read-only afterwards.
struct TRunFacts {
  TStartMode Start;
  TCommandLine Switches;
  TDirectories Dirs;
  TSetupSummary Summary;
  std::string ApplicationTitle = "Setup";  // the title the system shows for the program's windows
};

// The wizard's result (or, without a wizard, the choice model's): what the installation does.
struct TInstallChoices {
  std::string Dir;    // {app}
  std::string Group;  // {group}: the program group's name
  bool NoIcons = false;
  const TTypeItem* SetupType = nullptr;  // an entry of SetupData's type list, or nullptr
  std::vector<std::string> Components, Tasks;
};

// The process's exit code; the README lists them for deployment tools.
enum TSetupExitCode : int {
  ecCompleted = 0,               // the installation was done and committed
  ecStartupFailed = 1,           // setup could not start (an error box at startup)
  ecStoppedBeforeInstall = 2,    // cancelled, or stopped by the script, before installing
  ecInstallFailed = 3,           // the installation failed and was rolled back
  ecInstallCancelled = 4,        // cancelled during the installation, rolled back
  ecFailedAfterInstall = 5,      // installed, but a later step of the run failed
  ecPasswordRejected = 6,        // a run without the password page had no right /PASSWORD=
  ecAnotherRunActive = 7,        // silent: another setup or the uninstaller of this application
                                 // still ran after the wait; nothing was done
};

// How the run ends: the program entry owns it and hands it to the steps that decide it (startup,
// the main window, the installation, the [Run] entries); shutdown acts on it and the process
// exits with its code.
struct TRunOutcome {
  TSetupExitCode ExitCode = ecStartupFailed;
  bool RestartNeeded = false;     // a file or the setup needs Windows restarted
  bool RestartRequested = false;  // the run ends with a restart of Windows (done at shutdown)
  bool SessionEnding = false;     // Windows told the main window that the session ends
  std::vector<std::string> FilesToDeleteAtEnd, DirsToDeleteAtEnd;
};

// The steps of the run and the wizard's pages, in the order the script sees them as integers.
enum TCurStep : uint8_t { csStart, csWizard, csCopy, csFinished, csTerminate };
enum TWizardPage : uint8_t {
  wpWelcome, wpLicense, wpPassword, wpInfoBefore, wpSelectDir, wpSelectComponents,
  wpSelectProgramGroup, wpSelectTasks, wpReady, wpInstalling, wpInfoAfter, wpFinished
};
constexpr int WizardPageCount = wpFinished + 1;

// Process-wide: the machine's facts, read by every layer of setup and of the uninstaller down to
// the file and registry helpers; set by DetectWindowsVersion before anything else runs.
extern TPlatform Platform;
TOSVersionInfo CurrentOSVersion();

// Process-wide: the loaded setup data (header, font settings, bitmaps, entry lists), read by
// every layer; written only by startup, which reads it and filters its entry lists.
extern TSetupData SetupData;


}  // namespace cw
