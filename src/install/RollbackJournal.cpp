/*
 * Keeps the changes of a run as a stack and takes them back from the newest end. Add stamps each
 * entry with the current log count; UndoFrom passes entries from the back to Undo, which selects
 * the entry's view and then calls the operations its kind needs. The list must stay in ascending
 * LogMark order, because UndoFrom stops at the first entry with a lower mark. Commit empties the
 * list instead and hands out the backup paths.
 */
#include "install/RollbackJournal.h"

namespace cw {

namespace {

// Only a to z are folded; every other byte must match exactly.
bool SameTextIgnoringCase(const std::string& A, const std::string& B) {
  if (A.size() != B.size()) return false;
  for (size_t I = 0; I < A.size(); ++I) {
    const char X = (A[I] >= 'a' && A[I] <= 'z') ? static_cast<char>(A[I] - 32) : A[I];
    const char Y = (B[I] >= 'a' && B[I] <= 'z') ? static_cast<char>(B[I] - 32) : B[I];
    if (X != Y) return false;
  }
  return true;
}

}  // namespace

bool DropQueuedMove(std::vector<std::string>& Items, const std::string& Source) {
  // Sources sit at even positions with their target behind them, so the walk takes steps of two
  // and passes over a last source that has no target.
  for (size_t I = 0; I + 1 < Items.size(); I += 2) {
    const std::string& Item = Items[I];
    const std::string Path = Item.starts_with("\\??\\") ? Item.substr(4) : Item;
    if (!SameTextIgnoringCase(Path, Source)) continue;
    // Source and target go together, or the pairs behind them would shift by one. Item refers into
    // the vector, so it must not be used after this.
    Items.erase(Items.begin() + static_cast<std::ptrdiff_t>(I), Items.begin() + static_cast<std::ptrdiff_t>(I) + 2);
    return true;
  }
  return false;
}

void TRollbackJournal::Add(TJournalEntry Entry) {
  // Without a counter the mark is 0, which UndoAll still reaches.
  Entry.LogMark = LogCount ? LogCount() : 0;
  List.push_back(std::move(Entry));
}

bool TRollbackJournal::UndoFrom(int FromLogCount) {
  bool Ok = true;
  while (!List.empty() && List.back().LogMark >= FromLogCount) {
    if (!Undo(List.back())) {
      Ok = false;
      ++FailureCount;
    }
    // The entry goes even when its undo failed, so the loop moves on and no entry is undone twice.
    List.pop_back();
  }
  return Ok;
}

// The created key goes with everything in it; its parents created with it go when nothing else
// (of another program, say) was put in them meanwhile.
bool TRollbackJournal::UndoKeyCreation(const TJournalEntry& E) {
  if (!Ops.DeleteRegKeyTree(E.Root, E.Key)) return false;
  // With Key "Software\A\B" and Path "Software\A", the tree of B is deleted above, then
  // "Software\A" is tried here and the loop ends. A parent that is kept stops the climb but is no
  // failure.
  for (std::string Key = E.Key; Key.size() > E.Path.size();) {
    const size_t Slash = Key.rfind('\\');
    if (Slash == std::string::npos) break;
    Key.resize(Slash);
    if (Key.size() < E.Path.size() || !Ops.RemoveEmptyRegKey(E.Root, Key)) break;
  }
  return true;
}

bool TRollbackJournal::Undo(const TJournalEntry& E) {
  // Must come before the operation, since the entry before may have selected the other view.
  Ops.SelectView(E.View);
  switch (E.Kind) {
    case TJournalKind::RegValue: return Ops.RestoreRegValue(E.Root, E.Key, E.Value);
    case TJournalKind::RegKeyCreated: return UndoKeyCreation(E);
    case TJournalKind::RegKeyTree:
      // Whatever the run put in the key's place goes first, so only the saved tree remains.
      Ops.DeleteRegKeyTree(E.Root, E.Key);
      return Ops.RestoreRegKeyTree(E.Root, E.Key, E.Tree);
    case TJournalKind::IniValue: return Ops.RestoreIniValue(E.Path, E.Section, E.Name, E.Existed, E.Text);
    case TJournalKind::FileCreated: return Ops.RemoveCreatedFile(E.Path);
    case TJournalKind::FileMovedAside: return Ops.MoveBack(E.Backup, E.Path);
    case TJournalKind::FileAttributes: return Ops.SetAttributes(E.Path, E.Number);
    case TJournalKind::DirCreated: return Ops.RemoveEmptyDir(E.Path);
    case TJournalKind::RestartMove: return Ops.CancelRestartMove(E.Path);
  }
  return false;
}

bool TRollbackJournal::HasBackupOf(const std::string& Path) const {
  for (const TJournalEntry& E : List)
    if (E.Kind == TJournalKind::FileMovedAside && E.Path == Path) return true;
  return false;
}

std::vector<std::string> TRollbackJournal::Commit() {
  std::vector<std::string> Backups;
  for (const TJournalEntry& E : List)
    if (E.Kind == TJournalKind::FileMovedAside) Backups.push_back(E.Backup);
  List.clear();
  return Backups;
}

}  // namespace cw
