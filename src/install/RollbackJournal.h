#pragma once
// The rollback journal of one installation run: before each change the install steps make, it
// records what the change replaces (a registry value's earlier data or its absence, a key tree
// about to be deleted, an INI entry's earlier value, an existing file moved aside, a directory
// or file the uninstall log does not remove). A failed or cancelled run undoes it together with
// the uninstall log, newest change first, so the machine ends as it was.
//
// The journal lives in memory for the run only; backups of replaced files lie in the run's
// temporary directory. It is never written to the uninstall data file, which keeps its format.
//
// Each entry carries the uninstall log's record count when it was made, so that the undo can
// interleave both: before log record N is undone, every entry made after it goes.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "common/Architecture.h"

namespace cw {

// A registry value as it was: present with its type and bytes, or absent.
struct TSavedRegValue {
  std::string Name;
  bool Existed = false;
  uint32_t Type = 0;
  std::vector<uint8_t> Data;
};

// A registry key with its values and subkeys, as saved before it was deleted; Name is the
// subkey's name below its parent (empty for the saved key itself).
struct TSavedRegKey {
  std::string Name;
  std::vector<TSavedRegValue> Values;
  std::vector<TSavedRegKey> Subkeys;
};

enum class TJournalKind : uint8_t {
  RegValue,         // Root, Key, Value: restore or delete the value
  RegKeyCreated,    // Root, Key, Path: Key did not exist, nor its parents up to Path; delete them
  RegKeyTree,       // Root, Key, Tree: the key was deleted; delete what is there, restore the tree
  IniValue,         // Path (file), Section, Name, Existed, Text: restore or delete the key
  FileCreated,      // Path: the file did not exist; delete it
  FileMovedAside,   // Path, Backup: put the earlier file back from its backup
  FileAttributes,   // Path, Number: set the attributes back
  DirCreated,       // Path: the directory did not exist; remove it when empty
  RestartMove,      // Path: a move of this file queued for the next restart; cancel it
};

struct TJournalEntry {
  TJournalKind Kind = TJournalKind::FileCreated;
  int LogMark = 0;
  TView View = TView::Bits32;  // the registry view or file system the change was made in
  uint32_t Root = 0;
  uint32_t Number = 0;
  bool Existed = false;
  std::string Path, Key, Section, Name, Text, Backup;
  TSavedRegValue Value;
  TSavedRegKey Tree;
};

// What the undo does to the machine; the Windows layer implements it, tests use a fake. Every
// operation reports failure by returning false and never raises.
class TRollbackOperations {
public:
  virtual ~TRollbackOperations() = default;
  // What follows, up to the next call, acts in View (the undo selects each entry's own).
  virtual void SelectView(TView View) = 0;
  virtual bool RestoreRegValue(uint32_t Root, const std::string& Key, const TSavedRegValue& Value) = 0;
  // A missing key counts as deleted.
  virtual bool DeleteRegKeyTree(uint32_t Root, const std::string& Key) = 0;
  // Deletes the key when it has no values and no subkeys; false when it keeps some.
  virtual bool RemoveEmptyRegKey(uint32_t Root, const std::string& Key) = 0;
  virtual bool RestoreRegKeyTree(uint32_t Root, const std::string& Key, const TSavedRegKey& Tree) = 0;
  // Existed false deletes the key.
  virtual bool RestoreIniValue(const std::string& File, const std::string& Section, const std::string& Name,
                               bool Existed, const std::string& Value) = 0;
  // A missing file counts as deleted.
  virtual bool RemoveCreatedFile(const std::string& Path) = 0;
  // Replaces whatever is at Path by Backup.
  virtual bool MoveBack(const std::string& Backup, const std::string& Path) = 0;
  virtual bool SetAttributes(const std::string& Path, uint32_t Attributes) = 0;
  // Only an empty directory is removed; a missing one counts as removed.
  virtual bool RemoveEmptyDir(const std::string& Path) = 0;
  // Drops the queued restart-time move whose source is Source, leaving others' moves alone.
  virtual bool CancelRestartMove(const std::string& Source) = 0;
};

// The system's list of moves queued for the next restart (pairs of source and target, sources
// written "\??\" + path) without the pair whose source is Source (compared without regard to
// case); false when there is none.
bool DropQueuedMove(std::vector<std::string>& Items, const std::string& Source);

class TRollbackJournal {
public:
  explicit TRollbackJournal(TRollbackOperations& Ops) : Ops(Ops) {}
  TRollbackJournal(const TRollbackJournal&) = delete;
  TRollbackJournal& operator=(const TRollbackJournal&) = delete;

  // Where copies of replaced files are kept (the run's temporary folder); empty: nowhere, and
  // a replaced file is deleted instead of moved aside.
  std::string BackupDir;

  // Gives the uninstall log's record count, read when an entry is added.
  void SetLogCounter(std::function<int()> Counter) { LogCount = std::move(Counter); }

  void Add(TJournalEntry Entry);
  const std::vector<TJournalEntry>& Entries() const { return List; }
  // Some entry keeps a backup of the file at Path (compared exactly).
  bool HasBackupOf(const std::string& Path) const;

  // Undoes, newest first, every entry made while the log held at least LogCount records; an
  // entry that fails is counted and the walk goes on. False when some entry failed.
  bool UndoFrom(int LogCount);
  bool UndoAll() { return UndoFrom(0); }

  // The run committed: nothing is undone any more. Returns the backups, which the caller
  // deletes.
  std::vector<std::string> Commit();

  int Failures() const { return FailureCount; }

private:
  bool Undo(const TJournalEntry& Entry);
  bool UndoKeyCreation(const TJournalEntry& Entry);

  TRollbackOperations& Ops;
  std::function<int()> LogCount;
  std::vector<TJournalEntry> List;
  int FailureCount = 0;
};

}  // namespace cw
