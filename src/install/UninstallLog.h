#pragma once
// The in-memory uninstall log: every change the installation makes is added as a record while it
// is made. On success the log is saved as the uninstall data file; on failure it is undone,
// newest record first. The same class serves the uninstaller, so the undo knows both modes.
//
// A record is a 16-bit type, a 32-bit ExtraData word (flags or a registry root) and a list of
// strings. Strings are stored one after the other, each behind its length, and the list ends with
// the byte 0xFF:
//   length 0..252      one byte holding the length
//   length 253..65535  0xFD, then the length as 16-bit little-endian
//   longer             0xFE, then the length as 32-bit little-endian
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "common/Architecture.h"
#include "install/UndoOperations.h"
#include "setupdata/SetupRecords.h"

namespace cw {

enum TUninstallRecTyp : uint16_t {
  utUserDefined = 0x0001,
  utInstallBegin = 0x0010,
  utInstallEnd = 0x0011,
  utRunProgram = 0x0080,
  utDeleteDirOrPattern = 0x0081,
  utDeleteInstalledFile = 0x0082,
  utDeleteMenuEntry = 0x0083,
  utIniRemoveKey = 0x0084,
  utIniRemoveSection = 0x0085,
  utRegRemoveKeyTree = 0x0086,
  utRegEmptyValue = 0x0087,
  utRegRemoveEmptyKey = 0x0088,
  utRegRemoveValue = 0x0089,
  utReleaseSharedFile = 0x008A,
  utNotifyAssociations = 0x008B,
  utCheckMutexes = 0x008C,
  utRunDone = 0xFFF0,  // a utRunProgram record already executed by this undo
};

// ExtraData of utRunProgram (and utRunDone).
namespace RunProgramFlag {
constexpr int32_t NoWait = 0x01;
constexpr int32_t WaitUntilIdle = 0x02;
constexpr int32_t ShellExec = 0x04;
constexpr int32_t ShowMinNoActivate = 0x08;
constexpr int32_t ShowMaximized = 0x10;
}  // namespace RunProgramFlag

// ExtraData of utDeleteDirOrPattern.
namespace DeleteDirFlag {
constexpr int32_t UninstallOnly = 0x01;  // skipped by the rollback
constexpr int32_t IsDir = 0x02;
constexpr int32_t DeleteFiles = 0x04;
constexpr int32_t DeleteSubdirs = 0x08;
constexpr int32_t NotifyShell = 0x10;
}  // namespace DeleteDirFlag

// ExtraData of utDeleteInstalledFile.
namespace DeleteFileFlag {
constexpr int32_t ExistedBefore = 0x01;
constexpr int32_t Font = 0x04;
constexpr int32_t SharedFile = 0x08;
constexpr int32_t ComServer = 0x10;
constexpr int32_t NotifyShell = 0x20;
constexpr int32_t TypeLib = 0x40;
}  // namespace DeleteFileFlag

// ExtraData of utIniRemoveSection and utIniRemoveKey. CreatedFile marks the records of the entry
// that created the file: once they are undone, the file goes when nothing is left in it.
// Readers that do not know the bit ignore it.
namespace IniSectionFlag {
constexpr int32_t OnlyIfEmpty = 0x01;
constexpr int32_t CreatedFile = 0x02;
}

// A bit of every change record's ExtraData: the change was made in the registry's 64-bit view or
// on the native file system of 64-bit Windows, and is undone there. Records without it (all
// records of older data among them) mean the 32-bit view. A registry record keeps its root key
// in the other bits.
constexpr int32_t View64RecordFlag = 0x01000000;
inline int32_t ViewRecordFlag(TView View) { return View == TView::Bits64 ? View64RecordFlag : 0; }
inline TView RecordView(int32_t ExtraData) { return ExtraData & View64RecordFlag ? TView::Bits64 : TView::Bits32; }

// The flags byte of the data file header; values are bit positions.
enum TUndoFileFlag : uint8_t { ufInstalledByAdmin = 0, ufStyleByteSet = 2 };
using TUndoFileFlags = TFlagSet<TUndoFileFlag>;

// The lowest log-format version that can read records made by AddEntry.
constexpr int32_t UndoLogEntryVersion = 4;

struct TUndoRecord {
  uint16_t Typ = 0;
  int32_t ExtraData = 0;
  std::vector<uint8_t> Data;
};

// A list of strings compared exactly (case-sensitive); the undo keeps its directory lists in it.
class TSimpleStringList {
public:
  int Count() const { return static_cast<int>(Items.size()); }
  const std::string& operator[](int I) const { return Items[static_cast<size_t>(I)]; }
  void AddString(const std::string& S) { Items.push_back(S); }
  void AddUnique(const std::string& S) {
    if (IndexOf(S) < 0) AddString(S);
  }
  int IndexOf(const std::string& S) const;
  void ClearStrings() { Items.clear(); }

private:
  std::vector<std::string> Items;
};

// A record's data for a list of strings.
std::vector<uint8_t> EncodeEntryStrings(const std::vector<std::string>& Strings);
// Clears Data, then fills it from the record's strings until the end byte or until Data is full;
// returns how many were decoded. Raises msgUninstallDataCorrupted when the lengths run past the
// record's data (possible only for raw records, for example from a damaged file).
int DecodeEntryStrings(const TUndoRecord& Rec, std::span<std::string> Data);

class TUninstallDataWriter;
class TStream;

class TUninstallLog {
public:
  // Ops carries out everything the log does to the machine (undo actions, the data file,
  // error boxes); it must outlive the log.
  explicit TUninstallLog(TUndoOperations& Ops);
  virtual ~TUninstallLog();
  TUninstallLog(const TUninstallLog&) = delete;
  TUninstallLog& operator=(const TUninstallLog&) = delete;

  std::string ProductIdent, ProductName;
  TUndoFileFlags Flags;
  int32_t Version = 0;

  int Count() const { return static_cast<int>(Records.size()); }
  // Oldest first.
  const std::vector<TUndoRecord>& Entries() const { return Records; }

  // Frees every record and resets ProductIdent, ProductName and Flags; Version stays.
  void ClearEntries();
  void AddRawEntry(uint16_t Typ, int32_t ExtraData, const void* Data, uint32_t DataSize);
  void AddEntry(uint16_t Typ, const std::vector<std::string>& Data, int32_t ExtraData);

  // Saves the log as an uninstall data file, new or appended to an earlier log of this format.
  void WriteToFile(const std::string& Filename, bool Append, bool UpdateAppName);
  // The file is an intact uninstall data file whose ProductIdent is exactly ProductIdent.
  // Never raises.
  bool CanAppendTo(const std::string& Filename, const std::string& ProductIdent);
  // The file is an intact uninstall data file that an installation never finished writing.
  // Never raises.
  bool WasInterrupted(const std::string& Filename);

  // From now on the log is written to the data file as the installation goes, so that a run
  // killed at any moment leaves every change recorded there: the records so far at once, then
  // each record as it is added. Raises what opening or writing the file raises.
  void StartWritingThrough(const std::string& Filename, bool Append, bool UpdateAppName);
  bool WritingThrough() const { return Writer != nullptr; }
  // Marks the file complete and ends the writing through.
  void FinishWritingThrough();
  // Ends the writing through of a run that is rolled back: an appended file is put back as it
  // was before the run (a new one is the caller's to delete). Never raises.
  void StopWritingThrough();

  using TDeleteUninstallerFilesCallback = std::function<void()>;
  // Undoes and frees every record, newest first; an error in one record is reported and the walk
  // goes on. True when everything succeeded. The log is empty afterwards.
  bool UndoAll(bool CallFromUninstaller, const TDeleteUninstallerFilesCallback& DeleteUninstallerFiles = {});

  // Asked before a shared file whose counter dropped to zero is deleted.
  virtual bool AskRemoveSharedFile(const std::string& Filename);
  // Reports an exception raised while one record was undone.
  virtual void ReportUndoError(const std::exception& E);
  virtual void ReportUndoProgress(int StartingCount, int CurrentCount) {}
  // Called by the undo before the record at index LogCount - 1 is undone, and with 0 at the end:
  // the changes recorded beside the log after that record are undone first.
  virtual void UndoChangesFrom(int LogCount) {}

protected:
  TUndoOperations& Ops;

private:
  friend class TUndoWalk;
  std::vector<TUndoRecord> Records;
  // The writing through: the open data file, its writer and how many records it holds.
  std::unique_ptr<TStream> ThroughFile;
  std::unique_ptr<TUninstallDataWriter> Writer;
  size_t RecordsWritten = 0;
};

class TRollbackJournal;

// The setup runtime's log: undo errors go through the application's own error display, and the
// rollback journal of the run, when set, is undone together with the log.
class TSetupUninstallLog : public TUninstallLog {
public:
  using TUninstallLog::TUninstallLog;
  void ReportUndoError(const std::exception& E) override;
  void UndoChangesFrom(int LogCount) override;
  // Connects the journal and gives it this log's record count.
  void AttachJournal(TRollbackJournal& J);

private:
  TRollbackJournal* Journal = nullptr;
};

}  // namespace cw
