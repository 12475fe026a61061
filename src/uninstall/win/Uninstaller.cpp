#include "uninstall/win/Uninstaller.h"

#include <windows.h>

#include <memory>
#include <optional>

#include "base/Exceptions.h"
#include "common/CmdLineParams.h"
#include "common/CmdLineTail.h"
#include "common/InstallTrace.h"
#include "common/PathNames.h"
#include "common/TextHelpers.h"
#include "common/win/AnsiDecoder.h"
#include "common/win/ComUse.h"
#include "common/win/Elevation.h"
#include "common/win/FileSystem.h"
#include "common/win/MsgBox.h"
#include "common/win/Win32File.h"
#include "common/win/WinConstantHost.h"
#include "common/win/WindowsVersion.h"
#include "forms/Application.h"
#include "install/RunMutexName.h"
#include "install/UninstallerMessages.h"
#include "install/win/FileDeletion.h"
#include "install/win/Mutexes.h"
#include "install/win/Restart.h"
#include "install/win/RunMutex.h"
#include "install/win/RunTempDir.h"
#include "setupdata/Messages.h"
#include "uninstall/UninstallData.h"
#include "uninstall/UninstallOptions.h"
#include "uninstall/win/FinishingCopy.h"
#include "uninstall/win/SharedFileQuestion.h"
#include "uninstall/win/UninstallOperations.h"
#include "uninstall/win/UninstallProgressForm.h"

namespace cw {

namespace {

constexpr size_t MaxItemsListed = 10;

// The log as the uninstaller undoes it: shared files are asked about, progress is shown.
class TUninstallerLog : public TUninstallLog {
public:
  TUninstallerLog(TUninstallOperations& Ops, bool Silent) : TUninstallLog(Ops), Silent(Silent) {}

  // Not owned. Null in a very silent run and whenever the window does not exist; Uninstall sets
  // and clears it.
  TUninstallProgressForm* Progress = nullptr;

  // Silent runs keep shared files: nobody is there to say they may go.
  bool AskRemoveSharedFile(const std::string& Filename) override {
    if (Silent) return false;
    if (AnswerForAll) return *AnswerForAll;
    switch (AskDeleteSharedFile(Filename)) {
      case sfYes:
        return true;
      case sfYesToAll:
        AnswerForAll = true;
        return true;
      case sfNoToAll:
        AnswerForAll = false;
        return false;
      case sfNo:
        break;
    }
    return false;
  }

  void ReportUndoProgress(int StartingCount, int CurrentCount) override {
    if (!Progress) return;
    // The log counts down while the gauge counts up: 40 records at the start and 25 left give 15.
    Progress->SetProgress(StartingCount - CurrentCount);
    // The undo runs on the window's own thread, so without this the window would not repaint until
    // the end.
    Application.ProcessMessages();
  }

private:
  const bool Silent;
  // Empty until a "to All" answer is given; from then on it decides for the remaining shared files
  // without a box.
  std::optional<bool> AnswerForAll;
};

struct TUninstallerFiles {
  std::string Exe, Data, Messages;
};

// The three files share one base name: "unins000.exe" goes with "unins000.dat" and "unins000.msg".
TUninstallerFiles FilesOf(const std::string& Exe) {
  return {Exe, ChangeFileExt(Exe, ".dat"), ChangeFileExt(Exe, ".msg")};
}

// The messages appended to the program, else those of the .msg file beside it.
TUninstallerMessages LoadMessages(const TUninstallerFiles& Files) {
  TUninstallerMessages Messages;
  {
    // The inner block closes the program file again before the .msg file is tried.
    TWin32FileStream Exe(Files.Exe, TWin32FileStream::TMode::fmOpenReadDenyWrite);
    if (ReadAppendedUninstallerMessages(Exe, Messages)) return Messages;
  }
  if (!FileOrDirExists(Files.Messages)) throw Exception(MessagesFileMissingText(Files.Messages));
  TWin32FileStream Msg(Files.Messages, TWin32FileStream::TMode::fmOpenReadDenyWrite);
  return ReadDetachedUninstallerMessages(Msg);
}

// Reads the message table, so the messages must have been loaded before.
void SetCaptions() {
  SetMessageBoxTitle(mbInformation, MessageTable[msgInformationTitle]);
  SetMessageBoxTitle(mbConfirmation, MessageTable[msgConfirmTitle]);
  SetMessageBoxTitle(mbError, MessageTable[msgErrorTitle]);
  SetMessageBoxTitle(mbCriticalError, MessageTable[msgErrorTitle]);
  Application.SetTitle(MessageTable[msgUninstallAppTitle]);
}

void LoadLog(const TUninstallerFiles& Files, TUninstallLog& Log) {
  if (!FileOrDirExists(Files.Data)) throw Exception(FormatMsg1(msgUninstallNotFound, Files.Data));
  TWin32FileStream Data(Files.Data, TWin32FileStream::TMode::fmOpenReadDenyWrite);
  const TWinAnsiDecoder decoder;
  LoadUninstallLog(Data, Files.Data, Log, {GetACP(), SystemAnsiCodePage(), &decoder});
}

// OK waits for the application to be closed; Cancel gives up.
bool WaitForRunningApplication(const TUninstallLog& Log) {
  const auto askAgain = [&] {
    return MsgBox(FormatMsg1(msgUninstallAppRunningError, Log.ProductName), MessageTable[msgUninstallAppTitle],
                  mbError, MB_OKCANCEL) == IDOK;
  };
  for (const std::string& Mutexes : LoggedMutexes(Log))
    if (!WaitWhileMutexesExist(Mutexes, askAgain)) return false;
  return true;
}

void DeleteOrLeaveForRestart(const std::string& Name) {
  DelayDeleteFile(Name, 4);
  // Still there after the tries, so it is queued for the restart. A failure to queue it is ignored
  // and does not change the exit code.
  if (!FileOrDirExists(Name)) return;
  try {
    RestartReplace(Name, "");
  } catch (const std::exception&) {
  }
}

// Whole path parts are compared: "C:\App" is an ancestor of "C:\App\bin" but not of "C:\App2".
bool IsSameOrAncestor(const std::string& Dir, const std::string& Path) {
  return ComparePaths(Dir, Path) == 0 ||
         (Path.size() > Dir.size() && Path[Dir.size()] == '\\' && ComparePaths(Path.substr(0, Dir.size()), Dir) == 0);
}

// The parts that stay: files that could not be deleted, and directories that will not be
// empty once the uninstaller itself is gone.
std::string PartsLeftText(const TUninstallOperations& Ops, const std::string& Exe) {
  std::vector<std::string> Left = Ops.FailedFiles();
  const std::string ExeDir = ExtractFileDir(Exe);
  // The directories above the uninstaller are still there only because its own file is in them at
  // this point; the finishing copy tries them again, so they are not reported.
  for (const std::string& Dir : Ops.DirsLeft())
    if (!IsSameOrAncestor(Dir, ExeDir)) Left.push_back(Dir);
  std::string Text;
  // With 12 parts left the text has ten names and then a line "...".
  for (size_t I = 0; I < Left.size() && I < MaxItemsListed; ++I) Text += "\r\n" + Left[I];
  if (Left.size() > MaxItemsListed) Text += "\r\n...";
  return Text;
}

// An installation made by an administrator is removed by one: a filtered administrator or a
// standard user (started from Settings, say) asks the system for elevation on Vista and later and
// the elevated run does the work; its exit code is returned. Without elevation the uninstaller
// stops with the message that only an administrator may remove the program.
std::optional<int> RunElevatedUnlessAdministrator(const std::string& Exe) {
  const TTokenRights Rights = TokenRightsOfThisRun();
  if (IsAdministrator(Rights)) return std::nullopt;
  unsigned long ExitCode = 0;
  if (ShouldRelaunchElevated(Rights, true, ElevationExists()) &&
      RunElevatedAndWait(Exe, CmdTailStart(GetCommandLineA()), ExitCode))
    return static_cast<int>(ExitCode);
  throw Exception(MessageTable[msgOnlyAdminCanUninstall]);
}

int Uninstall(const TUninstallSwitches& Switches, const TUninstallerFiles& Files, const TUninstallerMessages& Messages) {
  TUninstallOperations Ops;
  TUninstallerLog Log(Ops, Switches.Silent);
  LoadLog(Files, Log);
  if (Log.Flags.Contains(ufInstalledByAdmin)) {
    const std::optional<int> Elevated = RunElevatedUnlessAdministrator(Files.Exe);
    if (Elevated) return *Elevated;
  }

  if (!TakeRunMutex(RunMutexName(Log.ProductIdent, false),
                    Switches.Silent ? TRunMutexWait::Quiet : TRunMutexWait::AskTheUser,
                    FormatMsg1(msgUninstallAppRunningError, Log.ProductName + " " + MessageTable[msgSetupAppTitle]),
                    MessageTable[msgUninstallAppTitle]))
    return Switches.Silent ? ueAnotherRunActive : ueCancelled;
  // The folders of setups that were killed go too, as the next setup would remove them.
  RemoveAbandonedRunTempDirs(GetTempDir());
  if (!Switches.Silent && MsgBox(FormatMsg1(msgConfirmUninstall, Log.ProductName), MessageTable[msgUninstallAppTitle],
                                 mbConfirmation, MB_YESNO | MB_DEFBUTTON2) != IDYES)
    return ueCancelled;
  if (!WaitForRunningApplication(Log)) return ueCancelled;

  std::unique_ptr<TUninstallProgressForm> Progress;
  if (!Switches.VerySilent) {
    Progress = std::make_unique<TUninstallProgressForm>(Log.ProductName, Messages.DialogFontName,
                                                        Messages.DialogFontSize);
    Progress->SetRange(Log.Count());
    Progress->Show();
    Application.ProcessMessages();
    Log.Progress = Progress.get();
  }

  const bool All = Log.UndoAll(true, [&] {
    DeleteOrLeaveForRestart(Files.Data);
    if (FileOrDirExists(Files.Messages)) DeleteOrLeaveForRestart(Files.Messages);
  });
  TraceInstall("Step", "the uninstallation is complete");
  Ops.QueueDirsOfRestartDeletes();
  Log.Progress = nullptr;
  Progress.reset();

  if (!Switches.Silent) {
    if (All)
      MsgBox(FormatMsg1(msgUninstalledAll, Log.ProductName), MessageTable[msgUninstallAppTitle], mbInformation, MB_OK);
    else
      MsgBox(FormatMsg1(msgUninstalledMost, Log.ProductName) + "\r\n" + PartsLeftText(Ops, Files.Exe),
             MessageTable[msgUninstallAppTitle], mbInformation, MB_OK);
  }
  StartFinishingCopy(Files.Exe, Ops.DirsLeft());
  return All ? ueRemovedAll : ueRemovedMost;
}

void ShowError(const std::string& Text) {
  // Before the messages are loaded the caption is empty.
  ShowFatalError(AddPeriod(Text), MessageTable[msgUninstallAppTitle]);
}

TUninstallSwitches CommandLineSwitches(const std::string& ModuleFileName) {
  SetCommandLine(GetCommandLineA(), ModuleFileName);
  std::vector<std::string> Params;
  for (int I = 1; I <= CmdLineParamCount(); ++I) Params.push_back(CmdLineParam(I));
  return ParseUninstallSwitches(Params);
}

}  // namespace

int RunUninstaller(const std::string& ModuleFileName) {
  const TUninstallSwitches Switches = CommandLineSwitches(ModuleFileName);
  DetectWindowsVersion();
  if (Switches.Finish) return RunFinishingCopy(Switches);
  AnswerBoxesUnattended(Switches.Unattended);
  if (!Switches.Log.empty() && OpenInstallTrace(GetFullPath(Switches.Log)))
    TraceInstall("Start", ModuleFileName + " " + GetCmdTail());

  const TUninstallerFiles Files = FilesOf(ModuleFileName);
  try {
    const TUninstallerMessages Messages = LoadMessages(Files);
    LoadMessageTableFromData(Messages.Data);
    SetCaptions();
    const int code = Uninstall(Switches, Files, Messages);
    TraceInstall("End", "exit code " + std::to_string(code));
    CloseInstallTrace();
    return code;
  } catch (const EAbort&) {
    CloseInstallTrace();
    return ueNotStarted;
  } catch (const std::exception& E) {
    ShowError(E.what());
    CloseInstallTrace();
    return ueNotStarted;
  }
}

bool StartedAsUninstaller(const std::string& ModuleFileName) {
  return IsUninstallerName(ModuleFileName) || CommandLineSwitches(ModuleFileName).Finish;
}

int RunUninstallerProgram(const std::string& ModuleFileName) {
  // COM serves the unregistration of type libraries and the shell calls.
  TryUseCom();
  InitCommonFunctions();
  const int Code = RunUninstaller(ModuleFileName);
  EndComUse();
  return Code;
}

}  // namespace cw
