#include "startup/win/Startup.h"

#include <windows.h>

#include <algorithm>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>

#include "base/Exceptions.h"
#include "common/Architecture.h"
#include "common/ConstantExpansion.h"
#include "common/EntrySelection.h"
#include "common/InstallScope.h"
#include "common/InstallTrace.h"
#include "common/LanguageChoice.h"
#include "common/PathNames.h"
#include "common/RunState.h"
#include "common/ScriptEvents.h"
#include "common/ShellFolders.h"
#include "common/VersionCheck.h"
#include "common/CmdLineTail.h"
#include "common/win/AnsiDecoder.h"
#include "common/win/ChoicesFile.h"
#include "common/win/ComUse.h"
#include "common/win/Elevation.h"
#include "common/win/FileSystem.h"
#include "common/win/Handles.h"
#include "common/win/MsgBox.h"
#include "common/win/ShellFolderLibrary.h"
#include "common/win/StepTimes.h"
#include "common/win/Win32File.h"
#include "common/win/WinConstantHost.h"
#include "common/win/WindowsVersion.h"
#include "install/win/ExternalSources.h"
#include "install/win/FileDeletion.h"
#include "install/win/Mutexes.h"
#include "install/win/RandomNames.h"
#include "install/win/Restart.h"
#include "install/RunMutexName.h"
#include "install/win/RunMutex.h"
#include "install/win/RunTempDir.h"
#include "install/win/TempFiles.h"
#include "script/win/ScriptHostWin.h"
#include "setupdata/BitmapFile.h"
#include "setupdata/PasswordHash.h"
#include "setupdata/SetupData.h"
#include "setupdata/TextCodePage.h"
#include "startup/CmdLine.h"
#include "startup/SetupSummary.h"
#include "wizard/win/LanguageDialog.h"
#include "wizard/win/PasswordPage.h"

namespace cw {

namespace {

using TFile = TWin32FileStream;
constexpr int64_t MaxFileSizeSum = 2147483647;
constexpr UINT WM_LOADER_RESTART = WM_USER + 150;

std::unique_ptr<TFile> OpenReadDenyWrite(const std::string& FileName) {
  return std::make_unique<TFile>(FileName, TFile::TMode::fmOpenReadDenyWrite);
}

TInstallHeader& Header() { return SetupData.InstallHeader; }

// ---- Steps 2 and 3: messages ----

void LoadMessages(const TRunFacts& Facts) {
  const std::string file = Facts.Start.LoaderMode ? Facts.Start.SetupProgramFile : AddBackslash(Facts.Start.SetupSourceDir) + "SETUP.MSG";
  if (!FileExistsNotDir(file)) throw Exception(MessagesFileMissingText(file));
  auto f = OpenReadDenyWrite(file);
  LoadMessageTable(*f, Facts.Start.LoaderMode ? Facts.Start.MessagesOffset : 0);
}

void SetMessageBoxCaptions() {
  SetMessageBoxTitle(mbInformation, MessageTable[msgInformationTitle]);
  SetMessageBoxTitle(mbConfirmation, MessageTable[msgConfirmTitle]);
  SetMessageBoxTitle(mbError, MessageTable[msgErrorTitle]);
  SetMessageBoxTitle(mbCriticalError, MessageTable[msgErrorTitle]);
}

// ---- Steps 7 and 8: switches ----

void TakeOverSwitches(TRunFacts& Facts) {
  Facts.Switches = ScanSwitches(Facts.Start.FirstSwitchParam);
  if (!Facts.Switches.CmdLog.empty() && OpenInstallTrace(GetFullPath(Facts.Switches.CmdLog))) {
    TraceInstall("Start", Facts.Start.SetupProgramFile + " " + TracedParameters());
    WriteKeptStepsToTrace();
  }
  if (!Facts.Switches.CmdLoadInf.empty()) {
    // A relative name means the current directory, not the Windows directory the INI
    // functions would look in.
    Facts.Switches.CmdLoadInf = GetFullPath(Facts.Switches.CmdLoadInf);
    LoadChoicesFile(Facts.Switches.CmdLoadInf, Facts.Switches);
  }
  // Saved at the end of the run, when the current directory may have changed.
  if (!Facts.Switches.CmdSaveInf.empty()) Facts.Switches.CmdSaveInf = GetFullPath(Facts.Switches.CmdSaveInf);
}

// ---- Steps 9..13: the setup data ----

std::unique_ptr<TFile> OpenSetupData(const TRunFacts& Facts, TSetupDataKind& Kind) {
  std::string file = Facts.Start.SetupProgramFile;
  if (!Facts.Start.LoaderMode) {
    file = AddBackslash(Facts.Start.SetupSourceDir) + "SETUP.0";
    if (!FileExistsNotDir(file)) ShowStartupError(msgSetupFileMissing, "SETUP.0");
  }
  auto f = OpenReadDenyWrite(file);
  bool tagOk = false;
  try {
    f->Seek(Facts.Start.LoaderMode ? Facts.Start.SetupDataOffset : 0, TSeekOrigin::soBeginning);
    tagOk = ReadSetupDataTag(*f, &Kind);
  } catch (const EInOutError&) {
    tagOk = false;  // shorter than the identification: not our setup data
  }
  if (!tagOk) ShowStartupError(msgSetupFileCorruptOrWrongVer);
  return f;
}

void CheckWholeSetupVersion() {
  const TVersionRequirement& min = Header().MinVersion;
  const TVersionRequirement& below = Header().OnlyBelowVersion;
  switch (InstallOnThisVersion(min, below, CurrentOSVersion())) {
    case irInstall: return;
    case irNotOnThisPlatform:
      ShowStartupError(Platform.OnNTPlatform ? msgNotOnThisPlatform : msgOnlyOnThisPlatform, "Windows NT");
    case irVerTooLow:
      if (Platform.OnNTPlatform)
        ShowVersionError(msgWinVersionTooLowError, "Windows NT", min.WinNTPart, min.WinNTServicePack);
      ShowVersionError(msgWinVersionTooLowError, "Windows", min.Win9xPart, 0);
    case irVerTooHigh:
      if (Platform.OnNTPlatform)
        ShowVersionError(msgWinVersionTooHighError, "Windows NT", below.WinNTPart, below.WinNTServicePack);
      ShowVersionError(msgWinVersionTooHighError, "Windows", below.Win9xPart, 0);
  }
}

// The same program with the same parameters started elevated (the system asks); this run waits.
std::optional<unsigned long> RunThisProgramElevated() {
  unsigned long ExitCode = 0;
  if (!RunElevatedAndWait(OwnProgramFile(), CmdTailStart(GetCommandLineA()), ExitCode)) return std::nullopt;
  return ExitCode;
}

// The install scope and the token decide whether this run installs, for the machine or for its
// user, or hands over to an elevated run and ends with its exit code, or stops because
// administrator rights are needed and none were given. A scope this program does not know is
// data of a newer format.
void DecideScopeAndElevation(TRunOutcome& Outcome) {
  const std::optional<TInstallScope> scope = InstallScopeOf(SetupData.Settings);
  if (!scope) ShowStartupError(msgSetupFileCorruptOrWrongVer);
  const TScopeOutcome decision = DecideInstallScope(
      {*scope, Header().Options.Contains(hfAdminRequired), Platform.TokenRights, ElevationExists()},
      RunThisProgramElevated);
  switch (decision.Kind) {
    case TScopeOutcome::Install: Platform.PerMachine = decision.PerMachine; return;
    case TScopeOutcome::ElevatedRunEnded:
      Outcome.ExitCode = static_cast<TSetupExitCode>(decision.ExitCode);
      throw EAbort();
    case TScopeOutcome::Refused: ShowStartupError(msgAdminPrivilegesRequired);
  }
}

void CheckAdminAndRestart(TRunFacts& Facts, TRunOutcome& Outcome) {
  Facts.Summary.PasswordNeeded = Header().Options.Contains(hfPassword);
  DecideScopeAndElevation(Outcome);
  Outcome.RestartNeeded = Header().Options.Contains(hfAlwaysRestart);
}

// ANSI texts (of a code page the system knows) that a UTF-8 process would show garbled are converted
// to UTF-8 once, as they are read: the messages and the header before the checks that may show
// them, the entries after them. 0 when the texts are used as they are.
uint32_t CodePageToConvertFrom() {
  const uint32_t codePage =
      CodePageToConvert(SetupData.WindowFontSettings.TextCodePage, GetACP(), SystemAnsiCodePage());
  return codePage != 0 && TWinAnsiDecoder().Knows(codePage) ? codePage : 0;
}

void ConvertHeaderAndMessages(uint32_t CodePage) {
  const TWinAnsiDecoder decoder;
  if (CodePage != 0 && !(ConvertMessageTexts(MessageTable, CodePage, decoder) &&
                         ConvertHeaderTexts(SetupData, CodePage, decoder)))
    ShowStartupError(msgSetupFileCorrupt);
}

// The texts the wizard shows as they are take the language's custom messages once.
void ExpandShownCustomMessages(TSetupData& Data) {
  auto expand = [](std::string& Text) { Text = ExpandCustomMessages(Text); };
  for (TTypeItem& type : Data.ItemLists.Types) expand(type.Description);
  for (TComponentItem& component : Data.ItemLists.Components) expand(component.Description);
  for (TTaskItem& task : Data.ItemLists.Tasks) {
    expand(task.Description);
    expand(task.GroupDescription);
  }
  for (TRunItem& run : Data.ItemLists.Runs) {
    expand(run.Description);
    expand(run.StatusText);
  }
}

void ConvertEntries(uint32_t CodePage) {
  if (CodePage != 0 && !ConvertEntryTexts(SetupData, CodePage, TWinAnsiDecoder()))
    ShowStartupError(msgSetupFileCorrupt);
}

// Texts this process would show or write garbled stop the setup before anything is installed.
void RefuseUnreadableTexts() {
  switch (CheckTextCodePage(SetupData, GetACP())) {
    case TTextCodePageVerdict::Usable: return;
    case TTextCodePageVerdict::Corrupt: ShowStartupError(msgSetupFileCorrupt);
    case TTextCodePageVerdict::WrongCodePage:
      if (SetupData.WindowFontSettings.TextCodePage == UTF8CodePage)
        ShowStartupError(msgOnlyOnThisPlatform, "Windows 10 version 1903 or later");
      ShowStartupError(msgOnlyOnThisPlatform,
                       "Windows with code page " + std::to_string(SetupData.WindowFontSettings.TextCodePage));
  }
}

// ---- the language of the run ----

// The user's interface language: GetUserDefaultUILanguage (Windows 2000 and later, looked up),
// else the user's locale.
uint32_t UserInterfaceLanguage() {
  using TGetUILanguage = LANGID(WINAPI*)();
  const auto uiLanguage = reinterpret_cast<TGetUILanguage>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetUserDefaultUILanguage")));
  return uiLanguage ? uiLanguage() : GetUserDefaultLangID();
}

// Picks the language (switch, interface language, dialog) and makes it the run's: its messages,
// its documents where it has its own, the message boxes' captions and the title.
void ChooseSetupLanguage(TRunFacts& Facts, TRunOutcome& Outcome) {
  const std::optional<TLanguageDialog> dialog = LanguageDialogOf(SetupData.Settings);
  if (!dialog) ShowStartupError(msgSetupFileCorruptOrWrongVer);
  std::vector<TOfferedLanguage> offered;
  std::string names;
  for (const TMessageLanguage& language : MessageTable.Languages) {
    offered.push_back({language.Name, language.LanguageID});
    names += (names.empty() ? "" : ", ") + language.Name;
  }
  const TCommandLine& switches = Facts.Switches;
  TLanguageChoice choice = ChooseLanguage(offered, UserInterfaceLanguage(), switches.CmdLang, *dialog,
                                          switches.CmdSilent || switches.CmdVerySilent || switches.CmdUnattended);
  if (choice.UnknownSwitch) {
    SelectMessageLanguage(choice.Index);
    SetMessageBoxCaptions();
    MsgBox(FormatMsg(msgUnknownLanguage, {switches.CmdLang, names}), "", mbCriticalError, MB_OK);
    throw EAbort();
  }
  if (choice.ShowDialog && !AskForLanguage(choice.Index)) {
    Outcome.ExitCode = ecStoppedBeforeInstall;
    throw EAbort();
  }
  SelectMessageLanguage(choice.Index);
  const TMessageLanguage& language = ActiveMessageLanguage();
  TraceInstall("Language", language.Name);
  if (!language.LicenseText.empty()) Header().LicenseDoc = language.LicenseText;
  if (!language.InfoBeforeText.empty()) Header().PreInstallDoc = language.InfoBeforeText;
  if (!language.InfoAfterText.empty()) Header().PostInstallDoc = language.InfoAfterText;
  SetMessageBoxCaptions();
  Facts.ApplicationTitle = MessageTable[msgSetupAppTitle];
}

// An architecture this program does not know is data of a newer format; an x64 setup on 32-bit
// Windows stops before any page.
void DecideArchitecture(TRunFacts& Facts) {
  const std::optional<TArchitecture> architecture = ArchitectureOf(SetupData.Settings);
  if (!architecture) ShowStartupError(msgSetupFileCorruptOrWrongVer);
  const std::string needed = ArchitectureRefusal(*architecture, Platform.IsWin64);
  if (!needed.empty()) ShowStartupError(msgOnlyOnThisPlatform, needed);
  Facts.Summary.Is64BitInstallMode = Is64BitInstallMode(*architecture, Platform.IsWin64);
}

// A setup made for deployment is unattended without the switch.
void TakeUnattendedSetting(TRunFacts& Facts) {
  if (SetupData.Settings.GetInt(UnattendedSetting) != 0) Facts.Switches.CmdUnattended = true;
  AnswerBoxesUnattended(Facts.Switches.CmdUnattended);
}

void ReadSetupData(TRunFacts& Facts, TRunOutcome& Outcome, TFile& File, TSetupDataKind Kind) {
  try {
    TSetupDataReader reader(File, Kind);
    reader.ReadInstallHeader(SetupData);
    TakeUnattendedSetting(Facts);
    const uint32_t ansiCodePage = CodePageToConvertFrom();
    ConvertHeaderAndMessages(ansiCodePage);
    ChooseSetupLanguage(Facts, Outcome);
    DecideArchitecture(Facts);
    ReadPasswordHash(SetupData.Settings);  // a damaged hash is damaged data, found before anything runs
    CheckWholeSetupVersion();
    CheckAdminAndRestart(Facts, Outcome);
    reader.ReadRest(SetupData, KeepEntriesFor(CurrentOSVersion()));
    ConvertEntries(ansiCodePage);
    ExpandShownCustomMessages(SetupData);
  } catch (const EZlibDataError&) {
    ShowStartupError(msgSetupFileCorrupt);
  } catch (const std::bad_alloc&) {
    // Counts and sizes asking for more memory than any real setup needs: damaged data.
    ShowStartupError(msgSetupFileCorrupt);
  } catch (const std::length_error&) {
    ShowStartupError(msgSetupFileCorrupt);
  }
  RefuseUnreadableTexts();
  // A wizard picture that cannot be drawn is damaged setup data like any other.
  TBitmapFileInfo info;
  for (const auto* picture : {&SetupData.WizardBitmap, &SetupData.WizardSmallBitmap})
    if (!picture->empty() && !ReadBitmapFileInfo(*picture, info)) ShowStartupError(msgSetupFileCorrupt);
}

// ---- Step 14: install mode ----

// Unattended, no wizard page waits for a click: the run is at least silent.
void DecideInstallMode(const TRunFacts& Facts) {
  if (Facts.Switches.CmdSilent)
    Header().QuietLevel = qlSilent;
  else if (Facts.Switches.CmdVerySilent)
    Header().QuietLevel = qlVerySilent;
  if (Facts.Switches.CmdUnattended && Header().QuietLevel == qlNormal) Header().QuietLevel = qlSilent;
  if (Header().QuietLevel != qlNormal) Header().Options.Exclude(hfBackgroundVisible);
}

// ---- One run of the application at a time ----

// Another setup or uninstaller of this application is running: a silent run waits for it up to
// its limit and then ends with its own exit code; otherwise the user is asked to wait or cancel.
void TakeRunMutexOfApplication(TRunOutcome& Outcome) {
  const bool quiet = Header().QuietLevel != qlNormal;
  const std::string text =
      FormatMsg1(msgUninstallAppRunningError, Header().ProductName + " " + MessageTable[msgSetupAppTitle]);
  if (TakeRunMutex(RunMutexName(Header().ProductIdent, false), quiet ? TRunMutexWait::Quiet : TRunMutexWait::AskTheUser,
                   text, MessageTable[msgSetupAppTitle]))
    return;
  Outcome.ExitCode = quiet ? ecAnotherRunActive : ecStoppedBeforeInstall;
  throw EAbort();
}

// ---- Step 15: running application ----

void CheckRunningApplication(TRunOutcome& Outcome) {
  const bool ended = WaitWhileMutexesExist(Header().ProductMutexes, [] {
    return MsgBox(FormatMsg1(msgSetupAppRunningError, Header().ProductName), MessageTable[msgSetupAppTitle], mbError,
                  MB_OKCANCEL) == IDOK;
  });
  if (!ended) {
    Outcome.ExitCode = ecStoppedBeforeInstall;
    throw EAbort();
  }
}

// ---- Steps 16..19: directories ----

bool CanCreateFileIn(const std::string& Dir) {
  // Finds out by really creating a file, which is deleted at once; a failure to create it means
  // no.
  try {
    const std::string Name = CreateUniqueFile(Dir, ".tmp").Name;
    DeleteFileA(Name.c_str());
    return true;
  } catch (const Exception&) {
    return false;
  }
}

// On 64-bit Windows this 32-bit process sees the 32-bit system folder under the name System32; the
// native one it reaches through the Sysnative alias, which the system keeps for 32-bit programs.
// In 64-bit install mode the files go with redirection off, so System32 itself is the native
// one, and the stored paths are those 64-bit programs use.
void FindSystemDirectoriesOfBothWorlds(TRunFacts& Facts) {
  Facts.Dirs.System32Dir = Facts.Dirs.SystemDir;
  if (!Platform.IsWin64) return;
  const std::string wow64 = GetSystemWow64Dir();
  if (!wow64.empty()) Facts.Dirs.System32Dir = wow64;
  Facts.Dirs.System64Dir =
      Facts.Summary.Is64BitInstallMode ? Facts.Dirs.SystemDir : PathCombine(Facts.Dirs.WindowsDir, "Sysnative");
}

void FindWindowsDirectories(TRunFacts& Facts) {
  Facts.Dirs.WindowsDir = GetWinDir();
  Facts.Dirs.SystemDir = GetSystemDir();
  // A system directory outside the Windows directory may be a shared read-only one.
  if (Facts.Dirs.SystemDir.compare(0, Facts.Dirs.WindowsDir.size(), Facts.Dirs.WindowsDir) != 0 && !CanCreateFileIn(Facts.Dirs.SystemDir))
    Facts.Dirs.SystemDir = Facts.Dirs.WindowsDir;
  Facts.Dirs.SystemDrive = Platform.OnNTPlatform ? GetEnv("SystemDrive") : "";
  if (Facts.Dirs.SystemDrive.empty()) Facts.Dirs.SystemDrive = ExtractFileDrive(Facts.Dirs.WindowsDir);
  if (Facts.Dirs.SystemDrive.empty()) Facts.Dirs.SystemDrive = "C:";
  FindSystemDirectoriesOfBothWorlds(Facts);
}

void CreateTempDirOfRun(TRunFacts& Facts) {
  // The folders runs that were killed left behind go first.
  RemoveAbandonedRunTempDirs(GetTempDir());
  Facts.Dirs.RunTempDir = CreateRunTempDir(GetTempDir());
  if (Platform.UsingNewGUI) LoadShellFolderLibrary();
}

void ComputeDirectoryValues(TRunFacts& Facts) {
  Facts.Dirs.ProgramFilesDir = ReadWindowsPathValue("ProgramFilesDir");
  if (Facts.Dirs.ProgramFilesDir.empty()) Facts.Dirs.ProgramFilesDir = Facts.Dirs.SystemDrive + "\\Program Files";
  Facts.Dirs.CommonFilesDir = ReadWindowsPathValue("CommonFilesDir");
  if (Facts.Dirs.CommonFilesDir.empty()) Facts.Dirs.CommonFilesDir = PathCombine(Facts.Dirs.ProgramFilesDir, "Common Files");
  Facts.Dirs.ProgramFiles32Dir = Facts.Dirs.ProgramFilesDir;
  Facts.Dirs.CommonFiles32Dir = Facts.Dirs.CommonFilesDir;
  if (Platform.IsWin64) {
    Facts.Dirs.ProgramFiles64Dir = ReadWindowsPathValue("ProgramFilesDir", true);
    if (Facts.Dirs.ProgramFiles64Dir.empty()) Facts.Dirs.ProgramFiles64Dir = Facts.Dirs.SystemDrive + "\\Program Files";
    Facts.Dirs.CommonFiles64Dir = ReadWindowsPathValue("CommonFilesDir", true);
    if (Facts.Dirs.CommonFiles64Dir.empty())
      Facts.Dirs.CommonFiles64Dir = PathCombine(Facts.Dirs.ProgramFiles64Dir, "Common Files");
  }
  // {pf} and {cf} (and the DAO folder below it) are the native ones in 64-bit install mode.
  if (Facts.Summary.Is64BitInstallMode) {
    Facts.Dirs.ProgramFilesDir = Facts.Dirs.ProgramFiles64Dir;
    Facts.Dirs.CommonFilesDir = Facts.Dirs.CommonFiles64Dir;
  }
  Facts.Dirs.UserProgramFilesDir = Platform.UsingNewGUI ? UserProgramFilesFolder() : std::string();
  Facts.Dirs.FontsFallbackDir = GetShellFolder(false, sfFonts);
  if (Facts.Dirs.FontsFallbackDir.empty()) Facts.Dirs.FontsFallbackDir = Facts.Dirs.SystemDir;
  Facts.Dirs.DaoDir = Platform.UsingNewGUI ? PathCombine(Facts.Dirs.CommonFilesDir, "Microsoft Shared\\DAO")
                       : PathCombine(Facts.Dirs.WindowsDir, "MSAPPS\\DAO");
}

// ---- Steps 20 and 21: script and check filters ----

void StartScriptIfPresent(TRunFacts& Facts, TRunOutcome& Outcome) {
  Facts.Summary.ScriptPresent = !Header().ScriptText.empty();
  if (!Facts.Summary.ScriptPresent) return;
  UseCom();  // the script may make shell links or register files from its first event on
  SetScriptEvents(&ScriptHostEvents());
  TScriptEvents& script = ScriptEvents();
  script.Start();
  if (script.HasRoutine("CheckPassword"))
    Facts.Summary.PasswordNeeded = true;
  if (!script.InitializeSetup()) {
    Outcome.ExitCode = ecStoppedBeforeInstall;
    throw EAbort();
  }
}

// A name the setup does not know is a mistake of the command line: the run stops before
// anything is installed (exit code 1), rather than installing another choice than asked for.
void CheckChoiceSwitches(const TRunFacts& Facts) {
  const std::string error = UnknownChoiceError(Facts.Switches, SetupData);
  if (error.empty()) return;
  TraceInstall("Error", error);
  MsgBox(error, "", mbCriticalError, MB_OK);
  throw EAbort();
}

// A right /PASSWORD= spares the wizard's password page. A run that shows no pages must have one:
// without it the run ends before anything is installed (exit code 6), rather than installing a
// setup its author meant to be closed.
void TakePasswordSwitch(TRunFacts& Facts, TRunOutcome& Outcome) {
  if (!Facts.Summary.PasswordNeeded) return;
  const std::optional<std::string>& password = Facts.Switches.CmdPassword;
  if (password && PasswordAccepted(*password)) {
    TraceInstall("Step", "the password of /PASSWORD= is accepted");
    Facts.Summary.PasswordNeeded = false;
    return;
  }
  if (Header().QuietLevel == qlNormal) return;  // the password page asks
  TraceInstall("Error", password ? "the password of /PASSWORD= is not this setup's"
                                 : "this setup needs a password, and /PASSWORD= was not given");
  MsgBox(MessageTable[msgIncorrectPassword], "", mbCriticalError, MB_OK);
  Outcome.ExitCode = ecPasswordRejected;
  throw EAbort();
}

// Components and tasks are passed as empty, so the entry's Check alone is put to the test.
template <typename TEntry> void RemoveFailingChecks(std::vector<TEntry>& List) {
  std::erase_if(List, [](const TEntry& e) { return !ShouldProcessEntry(nullptr, nullptr, "", "", e.Check); });
}

// ---- The 64-bit folders and entries on 32-bit Windows ----

// An entry that asks for the 64-bit view (on 32-bit Windows, where no setup runs in 64-bit mode,
// that is what OtherView means).
bool WantsOtherView(const TFileItem& Entry) { return Entry.Options.Contains(ffOtherView); }
bool WantsOtherView(const TShortcutItem& Entry) { return Entry.Options.Contains(scOtherView); }
bool WantsOtherView(const TIniItem& Entry) { return Entry.Options.Contains(ieOtherView); }
bool WantsOtherView(const TRegistryItem& Entry) { return Entry.Options.Contains(rgOtherView); }
bool WantsOtherView(const TRunItem& Entry) { return Entry.Options.Contains(rnOtherView); }
template <typename TEntry> bool WantsOtherView(const TEntry&) { return false; }

// An entry without a Check that names a folder only 64-bit Windows has or asks for its 64-bit
// view; an entry with one is left to its check, and its expansion (or its view) refuses the
// folder if it is installed after all.
template <typename TEntry> bool AnyEntryNeeds64BitWindows(std::vector<TEntry>& List) {
  for (TEntry& entry : List) {
    if (!entry.Check.empty()) continue;
    if (WantsOtherView(entry)) return true;
    for (const TStringField& field : LayoutOf<TEntry>().Strings)
      if (UsesOnly64BitConstant(*field.Address(&entry))) return true;
  }
  return false;
}

void RefuseOnly64BitFoldersOn32BitWindows() {
  if (Platform.IsWin64) return;
  TItemLists& lists = SetupData.ItemLists;
  if (AnyEntryNeeds64BitWindows(lists.Dirs) || AnyEntryNeeds64BitWindows(lists.Files) ||
      AnyEntryNeeds64BitWindows(lists.Shortcuts) || AnyEntryNeeds64BitWindows(lists.Ini) ||
      AnyEntryNeeds64BitWindows(lists.Registry) || AnyEntryNeeds64BitWindows(lists.InstallDeletes) ||
      AnyEntryNeeds64BitWindows(lists.UninstallDeletes) || AnyEntryNeeds64BitWindows(lists.Runs) ||
      AnyEntryNeeds64BitWindows(lists.UninstallRuns) || UsesOnly64BitConstant(Header().DefaultInstallDir))
    ShowStartupError(msgNotOnThisPlatform, "32-bit Windows");
}

// ---- Step 24: disk space of the external files ----

// Total size of the files an external entry's source names (wildcards allowed; setup's own file
// when it is its own uninstaller; directories skipped; a failing lookup counts 0; the sum stops
// at 2147483647).
int64_t ExternalFilesSize(const TFileItem& File) {
  int64_t total = 0;
  try {
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA(ExternalSourcePattern(File).c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return 0;
    do {
      if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        total = std::min(MaxFileSizeSum, total + (int64_t(fd.nFileSizeHigh) << 32) + fd.nFileSizeLow);
    } while (total < MaxFileSizeSum && FindNextFileA(h, &fd));
    FindClose(h);
  } catch (const std::exception&) {
    return 0;
  }
  return total;
}

void ComputeDiskSpaceQuietly(TRunFacts& Facts) {
  TCriticalErrorModeScope noCriticalErrors;
  Facts.Summary.RequiredDiskSpace = ComputeDiskSpace(ExternalFilesSize);
}

}  // namespace

// Never returns, and callers rely on that. The EAbort keeps the top-level handler from showing a
// second message.
void ShowStartupError(TSetupMessageID MsgID, const std::string& Arg) {
  MsgBox(FormatMsg1(MsgID, Arg), "", mbCriticalError, MB_OK);
  throw EAbort();
}

void ShowVersionError(TSetupMessageID MsgID, const std::string& PlatformName, uint32_t Version,
                      uint16_t ServicePack) {
  MsgBox(FormatMsg(MsgID, {PlatformName, FormatWindowsVersion(Version, ServicePack)}), "",
         mbCriticalError, MB_OK);
  throw EAbort();
}

void RunStartup(TRunFacts& Facts, TRunOutcome& Outcome) {
  SetConstantRunFacts(&Facts);
  Facts.Start = DetermineStartMode();
  LoadMessages(Facts);
  NoteStep("messages loaded");
  SetMessageBoxCaptions();
  if (OnWin32sPlatform()) ShowStartupError(msgNotOnThisPlatform, "Win32s");
  Facts.ApplicationTitle = MessageTable[msgSetupAppTitle];
  Platform.TokenRights = TokenRightsOfThisRun();
  Platform.UserIsAdmin = IsAdministrator(Platform.TokenRights);
  Randomize();
  NoteStep("administrator test and random seed");
  TakeOverSwitches(Facts);
  NoteStep("switches taken over");
  {
    TSetupDataKind kind;
    auto file = OpenSetupData(Facts, kind);
    ReadSetupData(Facts, Outcome, *file, kind);
  }
  NoteStep("setup data read");
  DecideInstallMode(Facts);
  TakeRunMutexOfApplication(Outcome);
  CheckRunningApplication(Outcome);
  FindWindowsDirectories(Facts);
  NoteStep("running application checked, Windows directories found");
  CreateTempDirOfRun(Facts);
  NoteStep("temporary directory created");
  ComputeDirectoryValues(Facts);
  NoteStep("directory values computed");
  StartScriptIfPresent(Facts, Outcome);
  NoteStep("script started");
  CheckChoiceSwitches(Facts);
  TakePasswordSwitch(Facts, Outcome);
  RemoveFailingChecks(SetupData.ItemLists.Types);
  RemoveFailingChecks(SetupData.ItemLists.Components);
  RemoveFailingChecks(SetupData.ItemLists.Tasks);
  RefuseOnly64BitFoldersOn32BitWindows();
  Facts.Summary.UninstallKeyName = UninstallKeyNameOf(Header().ProductIdent);
  ComputeSummaryFlags(Platform.UsingNewGUI, Facts.Summary);
  ComputeDiskSpaceQuietly(Facts);
  NoteStep("start-up done (checks, summary, disk space)");
}

void RunShutdown(TRunFacts& Facts, TRunOutcome& Outcome) {
  NoteStep("shutdown begins");
  ScriptEvents().DeInitializeSetup();
  for (const std::string& f : Outcome.FilesToDeleteAtEnd) DeleteFileA(f.c_str());
  for (const std::string& d : Outcome.DirsToDeleteAtEnd) RemoveDirectoryA(d.c_str());
  Outcome.FilesToDeleteAtEnd.clear();
  Outcome.DirsToDeleteAtEnd.clear();
  ScriptEvents().Stop();
  UnloadShellFolderLibrary();
  if (!Facts.Dirs.RunTempDir.empty()) {
    DelTree(Facts.Dirs.RunTempDir, true, true, true);
    Facts.Dirs.RunTempDir.clear();
  }
  NoteStep("shutdown done (script ended, temporary directory removed)");
  CloseInstallTrace();
  if (Outcome.RestartRequested) {
    Outcome.RestartRequested = false;
    if (Facts.Start.LoaderMode)
      SendMessageA(reinterpret_cast<HWND>(Facts.Start.LoaderWindow), WM_LOADER_RESTART, 10000, 0);
    else
      RestartWindows();
  }
}

}  // namespace cw
