#include "install/InstallDriver.h"

#include <windows.h>
#include <shlobj.h>

#include "base/Exceptions.h"
#include "common/CommaText.h"
#include "common/ConstantExpansion.h"
#include "common/EntrySelection.h"
#include "common/ErrorMessages.h"
#include "common/FolderLength.h"
#include "common/InstallTrace.h"
#include "common/PathNames.h"
#include "common/RunState.h"
#include "common/ScriptEvents.h"
#include "common/TextHelpers.h"
#include "common/win/FsRedirection.h"
#include "common/win/MsgBox.h"
#include "forms/Application.h"
#include "install/EntryView.h"
#include "install/InstallProgress.h"
#include "install/InstallState.h"
#include "install/win/FileCopy.h"
#include "install/win/FileDeletion.h"
#include "install/win/InstallSteps.h"
#include "install/win/Registration.h"
#include "install/win/RegistryIni.h"
#include "install/win/Rollback.h"
#include "install/win/Shortcuts.h"
#include "install/win/SystemNames.h"
#include "install/win/UndoOperations.h"
#include "install/win/UninstallerFiles.h"

namespace cw {

namespace {

const TInstallHeader& Header() { return SetupData.InstallHeader; }

// Returns the raw bytes of the SYSTEMTIME, not readable text; the string can hold zero bytes, so
// its length has to be kept with it.
std::string LocalTimeBytes() {
  SYSTEMTIME Now;
  GetLocalTime(&Now);
  return std::string(reinterpret_cast<const char*>(&Now), sizeof Now);
}

void StartLog(TInstallState& State) {
  TSetupUninstallLog& Log = State.InstallLog;
  Log.ProductName = Header().ProductName;
  Log.ProductIdent = Header().ProductIdent;
  if (Platform.PerMachine) Log.Flags.Include(ufInstalledByAdmin);
  if (Header().UninstallerLook == 1) Log.Flags.Include(ufStyleByteSet);
  Log.AddEntry(utInstallBegin,
               {GetComputerNameString(), GetUserNameString(),
                Header().Options.Contains(hfCreateProductDir) ? State.Choices.Dir : std::string(), LocalTimeBytes()},
               static_cast<int32_t>(GetACP()));  // the code page of this installation's record texts
}

// Steps 4 to 6: the script, the selected components and the selected tasks may ask for a restart.
void DecideRestartNeeded(const TInstallChoices& Choices, TInstallProgress& Progress, bool& RestartNeeded) {
  if (!RestartNeeded) RestartNeeded = ScriptEvents().NeedRestart();
  Progress.PumpEvents();
  for (const TComponentItem& Component : SetupData.ItemLists.Components)
    if (Component.Options.Contains(cpRestart) && ShouldProcessEntry(&Choices.Components, nullptr, Component.Name, "", ""))
      RestartNeeded = true;
  Progress.PumpEvents();
  for (const TTaskItem& Task : SetupData.ItemLists.Tasks)
    if (Task.Options.Contains(tsRestart) && ShouldProcessEntry(nullptr, &Choices.Tasks, "", Task.Name, ""))
      RestartNeeded = true;
  Progress.PumpEvents();
}

template <typename TEntry>
bool Selected(const TEntry& Entry, const TInstallChoices& Choices) {
  return ShouldProcessEntry(&Choices.Components, &Choices.Tasks, Entry);
}

// Nothing is logged; failures of single deletions are not reported.
void ProcessInstallDeleteEntries(const TInstallChoices& Choices, TView View) {
  for (const TDeleteItem& Entry : SetupData.ItemLists.InstallDeletes) {
    if (!Selected(Entry, Choices)) continue;
    const std::string Name = ExpandConstants(Entry.Name);
    // A constant that expanded to nothing must not turn the entry on a whole drive.
    if (DeletionReachesRoot(Name, Entry.DeleteKind == dkDirIfEmpty)) RaiseInternalError("install delete at a drive root");
    TFsRedirection inView(View);
    switch (Entry.DeleteKind) {
      case dkFiles: DelTree(Name, false, true, false); break;
      case dkFilesAndSubdirs: DelTree(Name, false, true, true); break;
      case dkDirIfEmpty: DelTree(Name, true, false, false); break;
    }
  }
}

// The flags follow the DelTree arguments of the install-time deletions: the two file kinds are
// patterns, without IsDir, while the default names a directory, without DeleteFiles.
int32_t UninstallDeleteFlags(uint8_t Kind) {
  using namespace DeleteDirFlag;
  switch (Kind) {
    case dkFiles: return UninstallOnly | DeleteFiles;
    case dkFilesAndSubdirs: return UninstallOnly | DeleteFiles | DeleteSubdirs;
    default: return UninstallOnly | IsDir;
  }
}

// Logged last entry first, so that the uninstaller meets them in list order.
void RecordUninstallDeleteEntries(TUninstallLog& Log, const TInstallChoices& Choices, TView View) {
  const auto& Entries = SetupData.ItemLists.UninstallDeletes;
  for (auto It = Entries.rbegin(); It != Entries.rend(); ++It)
    if (Selected(*It, Choices))
      Log.AddEntry(utDeleteDirOrPattern, {ExpandConstants(It->Name)},
                   UninstallDeleteFlags(It->DeleteKind) | ViewRecordFlag(View));
}

// Only settings that differ from the plain case add a bit. An entry with another wait mode,
// another show command and no rnShellExec yields 0.
int32_t UninstallRunFlags(const TRunItem& Entry) {
  using namespace RunProgramFlag;
  int32_t Flags = 0;
  if (Entry.WaitMode == rwNoWait) Flags |= NoWait;
  if (Entry.WaitMode == rwWaitUntilIdle) Flags |= WaitUntilIdle;
  if (Entry.Options.Contains(rnShellExec)) Flags |= ShellExec;
  if (Entry.ShowCmd == ShowCmdMaximized) Flags |= ShowMaximized;
  if (Entry.ShowCmd == ShowCmdMinNoActive) Flags |= ShowMinNoActivate;
  return Flags;
}

void RecordUninstallRunEntries(TUninstallLog& Log, const TInstallChoices& Choices, bool Is64BitInstallMode) {
  const auto& Entries = SetupData.ItemLists.UninstallRuns;
  for (auto It = Entries.rbegin(); It != Entries.rend(); ++It)
    if (Selected(*It, Choices))
      Log.AddEntry(utRunProgram,
                   {ExpandConstants(It->Name), ExpandConstants(It->Parameters), ExpandConstants(It->WorkingDir),
                    ExpandConstants(It->RunOnceTag)},
                   UninstallRunFlags(*It) |
                       ViewRecordFlag(ViewOfEntry(Is64BitInstallMode, It->Options.Contains(rnOtherView))));
}

void CreateDirectories(TUninstallLog& Log, const TInstallChoices& Choices, TView View,
                       std::vector<std::string>& DeleteAtEnd) {
  {
    TFsRedirection inView(View);
    CreateInstallDir(Log, Choices.Dir, 0);
  }
  for (const TDirItem& Entry : SetupData.ItemLists.Dirs) {
    if (!Selected(Entry, Choices)) continue;
    TCreateDirOptions Options = 0;
    if (Entry.Options.Contains(drNeverUninstall)) Options |= cdoNeverUninstall;
    if (Entry.Options.Contains(drDeleteAtEnd)) Options |= cdoDeleteAfterInstall;
    if (Entry.Options.Contains(drAlwaysUninstall)) Options |= cdoAlwaysUninstall;
    const std::string dir = ExpandConstants(Entry.Name);
    TFsRedirection inView(View);
    CreateInstallDir(Log, dir, Options, &DeleteAtEnd);
  }
}

// Before the other files: the uninstall data, written through from here on, the uninstaller
// program with its messages and the uninstall key, so that an installation killed at any later
// moment is listed and its uninstaller removes everything it did.
void PrepareUninstall(TInstallState& State) {
  PrepareUninstallerFiles(State);
  State.CreateUninstallIcon = !Platform.UsingNewGUI;
  if (!State.UninstallDataCreated) SaveFileCopy(State.UninstallerDataPath);
  State.InstallLog.StartWritingThrough(State.UninstallerDataPath, State.AppendUninstallData,
                                       Header().Options.Contains(hfUpdateLogProductName));
  InstallUninstallerProgram(State);
  PlaceUninstallerExe(State);
  StoreUninstallerMessages(State);
  WriteUninstallKey(State);
}

// Step 17: the uninstall-run entries and the end of the uninstall data; the key learns the
// size of what was installed.
void SaveUninstallData(TInstallState& State) {
  State.Progress.SetStatus(msgStatusSavingUninstall);
  WriteUninstallKeySize(State);
  RecordUninstallRunEntries(State.InstallLog, State.Choices, State.Facts.Summary.Is64BitInstallMode);
  State.InstallLog.AddEntry(utInstallEnd, {LocalTimeBytes()}, 0);
  State.InstallLog.FinishWritingThrough();
}

void PerformInstallation(TInstallState& State) {
  // Without a chosen directory {app} would put the files at the root of the current drive.
  const TInstallChoices& Choices = State.Choices;
  TInstallProgress& Progress = State.Progress;
  if (Choices.Dir.empty()) RaiseInternalError("no application directory");
  // A folder whose files could not be opened is refused before anything is changed.
  if (const std::string tooLong = AppDirLengthProblem(Choices.Dir, SetupData); !tooLong.empty())
    throw Exception(tooLong);
  TSetupUninstallLog& Log = State.InstallLog;
  Progress.InitGauge(Choices.Components, Choices.Tasks);
  StartLog(State);
  DecideRestartNeeded(Choices, Progress, State.Outcome.RestartNeeded);

  ProcessInstallDeleteEntries(Choices, State.View());
  Progress.PumpEvents();
  if (!Header().ProductMutexes.empty()) Log.AddEntry(utCheckMutexes, {Header().ProductMutexes}, 0);
  if (Header().Options.Contains(hfChangesAssociations)) Log.AddEntry(utNotifyAssociations, {""}, 0);
  RecordUninstallDeleteEntries(Log, Choices, State.View());
  Progress.PumpEvents();

  Progress.SetStatus(msgStatusCreateDirs);
  CreateDirectories(Log, Choices, State.View(), State.Outcome.DirsToDeleteAtEnd);
  Progress.PumpEvents();

  if (Header().Options.Contains(hfUninstallable)) PrepareUninstall(State);

  Progress.SetStatus(msgStatusExtractFiles);
  InstallFiles(State);
  Progress.SetFilenameText("");
  Progress.PumpEvents();

  if (State.Facts.Summary.ShortcutsExist) {
    Progress.SetStatus(msgStatusCreateIcons);
    InstallShortcuts(State);
    Progress.PumpEvents();
  }

  if (!SetupData.ItemLists.Ini.empty()) {
    Progress.SetStatus(msgStatusCreateIniEntries);
    WriteIniItems(Log, Choices, Progress, State.Facts.Summary.Is64BitInstallMode);
    Progress.PumpEvents();
  }

  if (!SetupData.ItemLists.Registry.empty()) {
    Progress.SetStatus(msgStatusCreateRegistryEntries);
    WriteRegistryItems(Log, Choices, Progress, State.Facts.Summary.Is64BitInstallMode);
    Progress.PumpEvents();
  }

  if (!State.PendingRegistrations.empty()) {
    Progress.SetStatus(msgStatusRegisterFiles);
    RegisterFiles(State.PendingRegistrations, State.RegistrarExeName, State.Outcome.RestartNeeded, Progress);
    Progress.PumpEvents();
  }

  if (Header().Options.Contains(hfUninstallable)) SaveUninstallData(State);

  State.InstallCommitted = true;
  TraceInstall("Step", "the installation is complete");
  State.Outcome.ExitCode = ecCompleted;
  Log.ClearEntries();
  CommitRollbackJournal();
  if (Header().Options.Contains(hfChangesAssociations)) SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
}

std::string ErrorTextOf(std::exception_ptr Error) {
  try {
    // Throwing the stored exception again lets the catch clauses sort it by type; one not derived
    // from std::exception has no text to give.
    std::rethrow_exception(Error);
  } catch (const std::exception& E) {
    return E.what();
  } catch (...) {
    return "an unknown error";
  }
}

// The application's own display of the error, then the note that setup was aborted.
void ReportFailure(std::exception_ptr Error) {
  Application.HandleException(Error);
  MsgBox(MessageTable[msgSetupAborted], "", mbCriticalError, MB_OK);
}

void DeleteIf(bool Condition, const std::string& Filename) {
  if (Condition && !Filename.empty()) DeleteFileA(Filename.c_str());
}

// Undoes everything the installation did, newest first; errors of single records are reported
// by the log and never stop it.
void RollBack(TInstallState& State) {
  if (State.InstallCommitted) return;
  TraceInstall("Undo", "rolling back everything this run changed, newest first");
  // An appended data file gets back its earlier end; a new one is closed for its deletion.
  State.InstallLog.StopWritingThrough();
  DeleteIf(true, State.UninstallExeTempFilename);
  DeleteIf(State.UninstallExeStatus == uxCreated, State.UninstallerExePath);
  DeleteIf(State.UninstallDataCreated, State.UninstallerDataPath);
  DeleteIf(State.UninstallMsgCreated, State.UninstallerMsgPath);
  State.InstallLog.UndoAll(false);
}

TSetupExitCode FailureExitCode(const TInstallState& State, bool Cancelled) {
  // The commit test comes first, so a cancel that arrives after the commit is not reported as a
  // cancelled installation.
  if (State.InstallCommitted) return ecFailedAfterInstall;
  return Cancelled ? ecInstallCancelled : ecInstallFailed;
}

}  // namespace

// How a cancel reaches the rollback, from the click on:
//  1. The wizard's Cancel button (TWizardForm::CancelButtonClick) closes the wizard; its
//     CloseQuery hands the decision to the host, TMainForm::RequestClose, which closes the main
//     window (a click on the main window's own close box starts here).
//  2. TMainForm::CloseQuery asks the exit question (ConfirmExitSetup); on Yes the step machine's
//     TRunSteps::CancelInstall calls RequestCancel on the installation's TInstallProgress
//     (TRunSteps::RunningInstall, made by TRunSteps::Install).
//  3. The click was handled inside that progress object's message pump (PumpEvents or
//     PumpEventsNow, which every install step calls): when the pump returns it sees the request
//     and raises EAbort. A main window closed for good ends the message loop, which the pump
//     takes as the same request.
//  4. EAbort leaves the steps below; RunInstallation catches it, sets the exit code (cancelled,
//     as the progress object says), and RollBack undoes the uninstall log and, through the
//     rollback journal of this scope, puts back what was replaced, newest first.
//  5. RunInstallation returns Aborted; the main window's step machine ends the run.
TInstallOutcome RunInstallation(const TRunFacts& Facts, TRunOutcome& Outcome, const TInstallChoices& Choices,
                                TInstallProgress& Progress) {
  TInstallState State(Win32UndoOperations(), Facts, Outcome, Choices, Progress);
  TInstallOutcome outcome = TInstallOutcome::Aborted;
  TRollbackJournal Journal(Win32RollbackOperations());
  Journal.BackupDir = Facts.Dirs.RunTempDir;
  State.InstallLog.AttachJournal(Journal);
  const TRollbackScope JournalScope(Journal);
  try {
    PerformInstallation(State);
    return TInstallOutcome::Installed;
  } catch (const EAbort& E) {
    TraceInstall("Error", "the installation was cancelled");
    // A confirmed cancel (also Cancel at the disk prompt), or Abort after an error.
    const bool cancelled = Progress.CancelRequested() || dynamic_cast<const EUserCancelled*>(&E);
    Outcome.ExitCode = FailureExitCode(State, cancelled);
  } catch (...) {
    outcome = TInstallOutcome::Failed;
    Outcome.ExitCode = FailureExitCode(State, false);
    TraceInstall("Error", "the installation failed: " + ErrorTextOf(std::current_exception()));
    try {
      ReportFailure(std::current_exception());
    } catch (...) {
    }
  }
  try {
    RollBack(State);
  } catch (...) {
  }
  return outcome;
}

}  // namespace cw
