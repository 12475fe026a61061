#include "install/win/FileCopy.h"

#include <windows.h>

#include <memory>
#include <set>
#include <vector>

#include "base/Exceptions.h"
#include "common/ConstantExpansion.h"
#include "common/EntrySelection.h"
#include "common/ErrorMessages.h"
#include "common/InstallTrace.h"
#include "common/PathNames.h"
#include "common/RunState.h"
#include "common/TextHelpers.h"
#include "common/win/FileSystem.h"
#include "common/win/FsRedirection.h"
#include "common/win/MsgBox.h"
#include "common/win/Win32File.h"
#include "install/EntryView.h"
#include "install/FileLocation.h"
#include "install/InstallProgress.h"
#include "install/ReplaceRules.h"
#include "install/win/ExternalSources.h"
#include "install/win/FileInfo.h"
#include "install/win/FontRegistration.h"
#include "install/win/InstallSteps.h"
#include "install/win/Restart.h"
#include "install/win/Rollback.h"
#include "install/win/SharedFiles.h"
#include "install/win/SliceFiles.h"
#include "install/win/TempFiles.h"

namespace cw {

namespace {

constexpr int SilentRetries = 20;
constexpr DWORD SilentRetryDelay = 250;

// Destination directories known to exist (as given, compared exactly); cleared after a failure.
std::set<std::string> KnownDestDirs;

// The existing destination as the replacement rules see it.
class TExistingDestFile : public TExistingFile {
public:
  TExistingDestFile(const std::string& Path, TInstallProgress& Progress) : Path(Path), Progress(Progress) {}

  bool GetVersionNumbers(uint32_t& VersionMS, uint32_t& VersionLS) override {
    return cw::GetVersionNumbers(Path, VersionMS, VersionLS);
  }
  bool GetFileDateTime(uint64_t& LocalTime) override { return cw::GetFileDateTime(Path, LocalTime); }
  bool GetAttributes(uint32_t& Attributes) override {
    Attributes = GetFileAttributesA(Path.c_str());
    return Attributes != INVALID_FILE_ATTRIBUTES;
  }
  void ClearReadOnly(uint32_t Attributes) override {
    SaveFileAttributes(Path);
    if (!SetFileAttributesA(Path.c_str(), Attributes & ~FILE_ATTRIBUTE_READONLY)) RaiseWin32Error(GetLastError());
  }
  // Unattended, the existing file stays in both questions: nobody chose to replace it.
  bool AskKeepNewerFile() override { return AskYesNo(msgExistingFileNewer, mbError, IDYES); }
  bool AskOverwrite() override { return AskYesNo(msgFileExists, mbConfirmation, IDNO); }
  bool AskReadOnlySkip() override {
    return AskAbortRetryIgnore(Progress, Path, MessageTable[msgExistingFileReadOnly]);
  }

private:
  bool AskYesNo(TSetupMessageID Question, TMsgBoxType Type, int UnattendedAnswer) {
    return MsgBox(Path + "\r\n\r\n" + MessageTable[Question], "", Type, MB_YESNO, UnattendedAnswer) == IDYES;
  }
  const std::string& Path;
  TInstallProgress& Progress;
};

// Where the new contents come from.
enum class TCopySource { Compressed, RawExternal, RawExtracted };

// One InstallOneFile call: its attempts, each from the start, until the file is installed,
// skipped or given up.
class TFileInstaller {
public:
  TFileInstaller(TInstallState& State, const TFileItem& Entry, const std::string& SourceFile,
                 const std::string& DestNameOverride, TExtractedList& ExtractedList)
      : State(State), Entry(Entry), Location(FileLocationOf(Entry)), SourceFile(SourceFile),
        DestNameOverride(DestNameOverride), Extracted(ExtractedList),
        View(ViewOfEntry(State.Facts.Summary.Is64BitInstallMode, Entry.Options.Contains(ffOtherView))) {}
  ~TFileInstaller() { CloseTempFile(); }

  void Run();

private:
  void Attempt();
  bool ChooseDestPath();
  const std::string& RegistrarExeName();
  TSourceFacts SourceFacts();
  bool DecideToInstall();
  bool DestExistedBefore() const;
  void CopyToTempFile(TCopySource Source);
  TUniqueFile CreateTempFileBeside(const std::string& DestDir);
  void PutInPlace(TCopySource Source);
  void RenameTempIntoPlace();
  void LogNewFileAhead();
  void RegisterFontAndLog();
  void QueueRegistrationAndShare();
  int32_t FileRecordFlags(int32_t Flags) const;

  void CloseTempFile();
  void CloseFiles();
  void DeleteTempFile();
  bool AskAfterFailure(const std::string& ErrorText);
  void RestoreGauge();

  TInstallState& State;
  const TFileItem& Entry;
  const TFileDataItem* const Location;
  const std::string SourceFile, DestNameOverride;
  TExtractedList& Extracted;
  // The file system the destination is in; redirection is off for the file's operations in the
  // 64-bit view (never for the constants, which may call the script).
  const TView View;

  // The state of one attempt.
  bool ProgressTouched = false;
  int64_t SavedProgress = 0;
  TLastOperation LastOperation;
  int32_t LogFlags = 0;
  bool ReplaceOnRestart = false;
  std::string FontValue;
  std::string DestPath, FullDestPath, TempFile;
  bool DestExists = false, TempCreated = false;
  // The file's record was added before its rename (kept over retries, so it is added once).
  bool LoggedAhead = false;
  TSourceFacts Facts;
  std::unique_ptr<TWin32FileStream> TempStream;
};

void TFileInstaller::Run() {
  for (int RetryCount = 0;;) {
    std::string ErrorText;
    bool Failed = false;
    try {
      Attempt();
    } catch (const EAbort&) {
      CloseFiles();
      DeleteTempFile();
      throw;
    } catch (const std::exception& E) {
      Failed = true;
      ErrorText = E.what();
      TraceInstall("Error", DestPath + ": " + ErrorText);
    }
    if (Failed) {
      CloseFiles();
      KnownDestDirs.clear();
    }
    CloseTempFile();
    DeleteTempFile();
    if (!Failed) break;
    if (SetupData.InstallHeader.QuietLevel != qlNormal && RetryCount < SilentRetries) {
      RestoreGauge();
      ++RetryCount;
      Sleep(SilentRetryDelay);
      State.Progress.PumpEvents();
      continue;
    }
    if (AskAfterFailure(ErrorText)) break;  // Ignore: the file is given up
    RestoreGauge();
  }
  if (!ProgressTouched) State.Progress.SetProgress(false, FileProgressAmount(Entry));
  State.Progress.PumpEvents();
}

// True for Ignore, false for Retry.
bool TFileInstaller::AskAfterFailure(const std::string& ErrorText) {
  std::string Text = DestPath + "\r\n\r\n";
  if (LastOperation) Text += MessageTable[*LastOperation] + "\r\n";
  return AskAbortRetryIgnore(State.Progress, Text + AddPeriod(ErrorText), MessageTable[msgFileAbortRetryIgnore]);
}

void TFileInstaller::RestoreGauge() {
  if (ProgressTouched) State.Progress.SetProgress(true, SavedProgress);
}

void TFileInstaller::Attempt() {
  ProgressTouched = false;
  SavedProgress = State.Progress.Gauge().Position;
  LastOperation.reset();
  LogFlags = 0;
  ReplaceOnRestart = false;
  FontValue.clear();
  TempFile.clear();
  TempCreated = false;

  if (!ChooseDestPath()) return;
  TFsRedirection inView(View);
  DestExists = FileExistsNotDir(DestPath);
  Facts = SourceFacts();
  State.Progress.SetFilenameText(DestPath);
  TraceInstall("File", DestPath + (DestExists ? " (exists)" : " (new)"));
  if (DecideToInstall()) {
    TCopySource Source = TCopySource::Compressed;
    if (!SourceFile.empty())
      Source = TCopySource::RawExternal;
    else if (const std::string Previous = Extracted.Find(Entry.DataIndex); !Previous.empty() && FileExistsNotDir(Previous))
      Source = TCopySource::RawExtracted;
    CopyToTempFile(Source);
    PutInPlace(Source);
    RegisterFontAndLog();
  }
  QueueRegistrationAndShare();
}

// False when the entry has nothing to do (a registration program that is not needed, an
// uninstaller program without uninstaller files).
bool TFileInstaller::ChooseDestPath() {
  switch (Entry.FileKind) {
    case fkUninstallerExe:
      // Without an uninstallable setup there are no uninstaller files to take its place.
      if (!SetupData.InstallHeader.Options.Contains(hfUninstallable)) return false;
      DestPath = State.UninstallerExePath;
      return true;
    case fkRegistrarExe:
      if (State.PendingRegistrations.empty() || !State.Outcome.RestartNeeded) return false;
      DestPath = RegistrarExeName();
      return true;
    default:
      DestPath = ExpandConstants(Entry.TargetName);
      if (!DestNameOverride.empty()) DestPath = ExtractFilePath(DestPath) + DestNameOverride;
      return true;
  }
}

// Chosen on first use; created empty to prove that the Windows directory can be written, else
// a name in the temporary directory.
const std::string& TFileInstaller::RegistrarExeName() {
  if (State.RegistrarExeName.empty()) {
    std::string Name;
    try {
      Name = CreateUniqueFile(State.Facts.Dirs.WindowsDir, ".exe").Name;
    } catch (const Exception&) {
      Name = CreateUniqueFile(GetTempDir(), ".exe").Name;
    }
    SaveFileCreation(Name);
    State.RegistrarExeName = Name;
  }
  return State.RegistrarExeName;
}

TSourceFacts TFileInstaller::SourceFacts() {
  TSourceFacts Facts;
  if (Location) {
    Facts.TimeValid = true;
    Facts.Time = Location->FileTime;
    Facts.HasVersion = Location->Flags.Contains(dlHasVersion);
    Facts.VersionMS = Location->VersionHigh;
    Facts.VersionLS = Location->VersionLow;
  } else {
    // If the time cannot be read, CopyToTempFile leaves the new file with the time of its creation
    // and writing.
    Facts.TimeValid = GetFileDateTime(SourceFile, Facts.Time);
    Facts.HasVersion = GetVersionNumbers(SourceFile, Facts.VersionMS, Facts.VersionLS);
  }
  return Facts;
}

bool TFileInstaller::DecideToInstall() {
  if (!DestExists) return !Entry.Options.Contains(ffOnlyIfTargetExists);
  // The registration program's name was reserved by an empty file of this run.
  if (Entry.FileKind == fkRegistrarExe) return true;
  TExistingDestFile Existing(DestPath, State.Progress);
  return ShouldReplaceExistingFile(Entry, Facts, Existing, LastOperation);
}

void TFileInstaller::CopyToTempFile(TCopySource Source) {
  TFileExtractor& Extractor = FileExtractor();
  const std::string SourceName = Source == TCopySource::RawExternal    ? SourceFile
                                 : Source == TCopySource::RawExtracted ? Extracted.Find(Entry.DataIndex)
                                                                       : Extractor.LocationSourceName(*Location);

  LastOperation = msgErrorCreatingTemp;
  FullDestPath = ExpandFileName(DestPath);
  TUniqueFile Temp = CreateTempFileBeside(ExtractFilePath(FullDestPath));
  TempFile = Temp.Name;
  TempStream = std::make_unique<TWin32FileStream>(Temp.Handle.Release(), TempFile);
  TempCreated = true;

  LastOperation = msgErrorReadingSource;
  if (Source == TCopySource::Compressed)
    Extractor.OpenSource(SourceName);
  else
    Extractor.OpenRawSource(SourceName);

  LastOperation = msgErrorCopying;
  Extractor.SetDest(TempStream.get());
  Extractor.Progress = &State.Progress;
  Extractor.ProgressOnRead = true;
  ProgressTouched = true;
  try {
    if (Source == TCopySource::Compressed)
      Extractor.ExtractLocationData(*Location);
    else
      Extractor.CopyRawData();
    Extractor.Progress = nullptr;
  } catch (...) {
    Extractor.Progress = nullptr;
    ProgressTouched = false;
    State.Progress.SetProgress(true, SavedProgress);
    throw;
  }
  if (Facts.TimeValid) SetFileTimesFromLocal(TempStream->Handle(), Facts.Time);
  // The temporary file stays open for its rename. A slice stays open, as the next file's record
  // is usually in it (and its block decodes on); a copied file does not.
  Extractor.SetDest(nullptr);
  Extractor.CloseRawSource();
}

// The directory is checked (and made) the first time a file goes there; should it have gone
// since (a script may remove it), it is made again.
TUniqueFile TFileInstaller::CreateTempFileBeside(const std::string& DestDir) {
  const bool Known = KnownDestDirs.count(DestDir) != 0;
  if (!Known) {
    CreateInstallDir(State.InstallLog, DestDir, 0);
    // A run killed while it copies leaves its temporary file beside the destination: the
    // uninstaller deletes what this pattern finds (the rollback deletes its own).
    State.InstallLog.AddEntry(utDeleteDirOrPattern, {AddBackslash(DestDir) + "cw-*.tmp"},
                              DeleteDirFlag::UninstallOnly | DeleteDirFlag::DeleteFiles);
    KnownDestDirs.insert(DestDir);
  }
  try {
    return CreateUniqueFile(DestDir, ".tmp", true);
  } catch (const EInOutError&) {
    if (!Known || DirExists(DestDir)) throw;
  }
  KnownDestDirs.erase(DestDir);
  CreateInstallDir(State.InstallLog, DestDir, 0);
  KnownDestDirs.insert(DestDir);
  return CreateUniqueFile(DestDir, ".tmp", true);
}

// Through the handle still open where the system can; else closed and by name.
void TFileInstaller::RenameTempIntoPlace() {
  // TempStream is already null when PutInPlace had to close the file to set its attributes; the
  // rename then goes by name.
  const bool Renamed = TempStream && RenameOpenFile(TempStream->Handle(), FullDestPath);
  CloseTempFile();
  if (!Renamed && !MoveFileA(TempFile.c_str(), DestPath.c_str())) RaiseWin32Error(GetLastError());
}

void TFileInstaller::PutInPlace(TCopySource Source) {
  if (DestExists && Entry.FileKind != fkUninstallerExe) {
    LastOperation = msgErrorReplacingExistingFile;
    if (!MoveFileAside(DestPath)) {
      const DWORD Code = GetLastError();
      const bool InUse = Code == ERROR_ACCESS_DENIED || Code == ERROR_SHARING_VIOLATION;
      if (!Entry.Options.Contains(ffRestartReplace) || !InUse) RaiseWin32Error(Code);
      LastOperation = msgErrorRestartReplace;
      State.Outcome.RestartNeeded = true;
      RestartReplace(TempFile, DestPath, State.Facts.Dirs.WindowsDir);
      ReplaceOnRestart = true;
    }
  }
  if (Entry.Attributes != 0) {
    CloseTempFile();
    const DWORD Attributes = GetFileAttributesA(TempFile.c_str());
    if (Attributes != INVALID_FILE_ATTRIBUTES)
      SetFileAttributesA(TempFile.c_str(), Attributes | static_cast<DWORD>(Entry.Attributes));
  }

  const bool FromCompressedData = Source == TCopySource::Compressed;
  if (ReplaceOnRestart || (Entry.FileKind == fkUninstallerExe && DestExists)) {
    CloseTempFile();
    TempCreated = false;  // kept: it takes the destination's place later
    if (Entry.FileKind == fkUninstallerExe) State.UninstallExeTempFilename = TempFile;
    if (FromCompressedData) Extracted.Set(Entry.DataIndex, ExpandFileName(TempFile));
    return;
  }
  LastOperation = msgErrorRenamingTemp;
  // The rollback journal's entry first: the record is undone before it, while the file is there
  // for its unregistration.
  if (!DestExists) SaveFileCreation(DestPath);
  if (!DestExists) LogNewFileAhead();
  RenameTempIntoPlace();
  TempCreated = false;
  TempFile.clear();
  if (FromCompressedData) Extracted.Set(Entry.DataIndex, FullDestPath);
  if (Entry.Options.Contains(ffDeleteAtEnd)) State.Outcome.FilesToDeleteAtEnd.push_back(DestPath);
}

// An existing registration program file is the empty one that reserved its name.
bool TFileInstaller::DestExistedBefore() const { return DestExists && Entry.FileKind != fkRegistrarExe; }

int32_t TFileInstaller::FileRecordFlags(int32_t Flags) const {
  Flags |= ViewRecordFlag(View);
  if (Entry.Options.Contains(ffRegisterServer)) Flags |= DeleteFileFlag::ComServer;
  if (Entry.Options.Contains(ffRegisterTypeLib)) Flags |= DeleteFileFlag::TypeLib;
  return Flags;
}

void TFileInstaller::RegisterFontAndLog() {
  const bool WithFont = !Entry.FontTitle.empty() && !Entry.Options.Contains(ffDeleteAtEnd);
  if (WithFont) {
    LogFlags |= DeleteFileFlag::Font;
    FontValue = FontValueOf(State.Facts.Dirs.FontsFallbackDir, DestPath);
  }
  LastOperation.reset();
  if (Entry.FileKind == fkUninstallerExe)
    State.UninstallExeStatus = DestExists ? uxReplaced : uxCreated;
  else if (!LoggedAhead && !Entry.Options.Contains(ffNeverUninstall) && !Entry.Options.Contains(ffShared))
    State.InstallLog.AddEntry(utDeleteInstalledFile, {DestPath, TempFile, Entry.FontTitle, FontValue},
                              FileRecordFlags(LogFlags | (DestExistedBefore() ? DeleteFileFlag::ExistedBefore : 0)));
  // The file is logged before its font is loaded, so that Abort in the font question still
  // undoes the file and its font registration.
  if (WithFont) InstallFont(State.Progress, State.Facts.Dirs.FontsFallbackDir, DestPath, Entry.FontTitle, !ReplaceOnRestart, FontValue);
}

// A new file without a font is recorded before it is renamed into place, so that a run killed
// in between leaves it recorded (a record of a file that is not there undoes nothing). Its
// record is the one RegisterFontAndLog would add; a font's record needs the font's name first.
void TFileInstaller::LogNewFileAhead() {
  if (LoggedAhead || Entry.FileKind != fkUserFile || !Entry.FontTitle.empty() ||
      Entry.Options.Contains(ffNeverUninstall) || Entry.Options.Contains(ffShared))
    return;
  State.InstallLog.AddEntry(utDeleteInstalledFile, {DestPath, "", "", ""}, FileRecordFlags(0));
  LoggedAhead = true;
}

void TFileInstaller::QueueRegistrationAndShare() {
  if (Entry.Options.Contains(ffRegisterServer) || Entry.Options.Contains(ffRegisterTypeLib))
    State.PendingRegistrations.push_back(
        {DestPath, Entry.Options.Contains(ffRegisterTypeLib), Entry.Options.Contains(ffNoRegisterError), View});
  if (!Entry.Options.Contains(ffShared) || !Platform.UsingNewGUI) return;
  IncrementSharedCount(DestPath, DestExistedBefore(), View);
  if (Entry.Options.Contains(ffNeverUninstall))
    State.InstallLog.AddEntry(utReleaseSharedFile, {DestPath}, ViewRecordFlag(View));
  else
    State.InstallLog.AddEntry(utDeleteInstalledFile, {DestPath, TempFile, Entry.FontTitle, FontValue},
                              FileRecordFlags(LogFlags | DeleteFileFlag::SharedFile));
}

void TFileInstaller::CloseTempFile() {
  // The extractor outlives this stream, so its pointer is dropped before the stream is destroyed.
  FileExtractor().SetDest(nullptr);
  TempStream.reset();
}

// After a failure nothing of the attempt stays open.
void TFileInstaller::CloseFiles() {
  CloseTempFile();
  FileExtractor().CloseRawSource();
  FileExtractor().CloseSource();
}

void TFileInstaller::DeleteTempFile() {
  TFsRedirection inView(View);
  if (TempCreated) DeleteFileA(TempFile.c_str());
  TempCreated = false;
}

}  // namespace

void InstallOneFile(TInstallState& State, const TFileItem& Entry, const std::string& SourceFile,
                    const std::string& DestNameOverride, TExtractedList& ExtractedList) {
  TFileInstaller(State, Entry, SourceFile, DestNameOverride, ExtractedList).Run();
}

namespace {

// Every file the entry's external source names, under its own name or the entry's target name.
void InstallExternalFiles(TInstallState& State, const TFileItem& Entry, TExtractedList& Extracted) {
  for (const std::string& source : FindExternalSources(Entry, State.Progress)) {
    const std::string destName = Entry.Options.Contains(ffCustomTargetName)
                                     ? ExtractFileName(ExpandConstants(Entry.TargetName))
                                     : ExtractFileName(source);
    InstallOneFile(State, Entry, source, destName, Extracted);
  }
}

}  // namespace

namespace {

// The entries that apply of one part of the file list: the uninstaller program alone, or all
// the others.
void InstallFileEntries(TInstallState& State, bool UninstallerOnly) {
  TFileExtractor& Extractor = FileExtractor();
  Extractor.Start = State.Facts.Start;
  Extractor.LastSliceDir = State.Facts.Start.SetupSourceDir;
  // The slice kept open from file to file is closed when the step ends, however it ends.
  struct TSourceCloser {
    TFileExtractor& Extractor;
    ~TSourceCloser() { Extractor.CloseSource(); }
  } Closer{Extractor};
  TExtractedList Extracted;
  KnownDestDirs.clear();
  for (const TFileItem& Entry : SetupData.ItemLists.Files) {
    if ((Entry.FileKind == fkUninstallerExe) != UninstallerOnly) continue;
    if (!ShouldProcessEntry(&State.Choices.Components, &State.Choices.Tasks, Entry)) continue;
    if (Entry.DataIndex != -1)
      InstallOneFile(State, Entry, "", "", Extracted);
    else
      InstallExternalFiles(State, Entry, Extracted);
  }
}

}  // namespace

void InstallUninstallerProgram(TInstallState& State) { InstallFileEntries(State, true); }

void InstallFiles(TInstallState& State) { InstallFileEntries(State, false); }

}  // namespace cw
