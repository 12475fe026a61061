/*
 * Defines the program-wide variables together with the values they hold before startup fills them.
 * They are plain globals without locking, and a reader that runs before startup has set a value
 * sees the default given here. CurrentOSVersion copies the three platform variables at the moment
 * of the call, so a result taken too early does not follow later changes.
 */
#include "common/RunState.h"

namespace cw {

bool LoaderMode = false;
uintptr_t LoaderWindow = 0;
std::string SetupProgramFile;
std::string SetupSourceDir;
int64_t MessagesOffset = 0, SetupDataOffset = 0, FileDataOffset = 0;
int FirstSwitchParam = 1;

bool CmdSilent = false, CmdVerySilent = false, CmdNoRestart = false, CmdNoIcons = false,
     CmdDetachedMsg = false;
std::vector<std::string> CmdComponents;
std::string CmdDir, CmdGroup, CmdLoadInf, CmdSaveInf;
std::string CmdLog;

bool OnNTPlatform = false;
uint32_t OSVersion = 0;
uint16_t OSServicePack = 0;
bool UsingNewGUI = false;
bool UserIsAdmin = false;

TOSVersionInfo CurrentOSVersion() { return TOSVersionInfo{OnNTPlatform, OSVersion, OSServicePack}; }

std::string WindowsDir, SystemDir, SystemDrive, RunTempDir, ProgramFilesDir, CommonFilesDir,
    FontsFallbackDir, DaoDir;

std::string WizardDirValue, WizardGroupValue;

TSetupData SetupData;

bool ScriptPresent = false, PasswordNeeded = false, RestartNeeded = false;
std::string UninstallKeyName;
bool CustomTypeExists = false, ComponentsExist = false, ShortcutsExist = false,
     TaskShortcutsExist = false, TasksExist = false;
uint32_t RequiredDiskSpace = 0;
std::vector<std::string> FilesToDeleteAtEnd, DirsToDeleteAtEnd;

bool RestartRequested = false;
bool WizardNoIcons = false;
std::vector<std::string> WizardComponents, WizardTasks;
// Points at an entry owned by SetupData, so it must not be used after that entry is gone.
const TTypeItem* WizardSetupType = nullptr;
bool AbortRequested = false;
// Starts as a failure, so a run that ends before another code is stored does not report success.
TSetupExitCode SetupExitCode = ecStartupFailed;
bool SessionEnding = false;

}  // namespace cw
