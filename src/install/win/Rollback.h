#pragma once
// The install steps' calls into the rollback journal: each saves, just before a change, what the
// change replaces. They act on the journal of the installation that is running (see
// TRollbackScope) and do nothing outside one, so the same code serves the uninstaller, the
// registration program and tests that call a step alone. None of them raises.
#include <windows.h>

#include <string>

#include "install/RollbackJournal.h"

namespace cw {

// The Win32 undo of journal entries.
TRollbackOperations& Win32RollbackOperations();

// Makes Journal the running installation's journal until the scope ends.
class TRollbackScope {
public:
  explicit TRollbackScope(TRollbackJournal& Journal);
  ~TRollbackScope();
  TRollbackScope(const TRollbackScope&) = delete;
  TRollbackScope& operator=(const TRollbackScope&) = delete;

private:
  TRollbackJournal* Previous;
};

// The running installation's journal, or nullptr.
TRollbackJournal* ActiveJournal();

// The installation committed: the active journal forgets its entries and the backups of
// replaced files are deleted (one still in use at the next restart).
void CommitRollbackJournal();

// Before Root\Key's value Name is written or deleted: its data or absence; when the key itself
// is missing, the first missing key of its path, which the undo deletes with what is below it.
// The registry functions act in View's registry view, the file functions in the file system the
// thread sees (common/win/FsRedirection.h); the undo uses the same.
void SaveRegValue(HKEY Root, const std::string& Key, const std::string& Name, TView View = TView::Bits32);
// Before Root\Key is created: the first missing key of its path, if any.
void SaveRegKeyCreation(HKEY Root, const std::string& Key, TView View = TView::Bits32);
// Before Root\Key is deleted with its subkeys: the whole tree, when it exists.
void SaveRegKeyTree(HKEY Root, const std::string& Key, TView View = TView::Bits32);

// Before Key of Section is written in the INI file: a copy of an existing file (once per run) or
// its absence; for WIN.INI (an empty File), the key's earlier value or absence.
void SaveIniValue(const std::string& File, const std::string& Section, const std::string& Key);

// Before a file is created where none was.
void SaveFileCreation(const std::string& Path);
// Before an existing file is changed in place: a copy of it.
void SaveFileCopy(const std::string& Path);
// Before an existing file's attributes change.
void SaveFileAttributes(const std::string& Path);
// Removes an existing file from its place so that a new one can take it. Inside an installation
// the file is moved into the run's temporary directory (or copied there and deleted, across
// volumes) and put back by the rollback; outside one it is deleted. False with the system's
// error code (GetLastError) when the file could not be moved or deleted, for example in use.
bool MoveFileAside(const std::string& Path);
// Before a move of Source is queued for the next restart (NT): the rollback drops that move
// alone from the system's list.
void NoteRestartMove(const std::string& Source);
// After a directory was created that the uninstall log does not remove.
void NoteDirCreated(const std::string& Path);

}  // namespace cw
