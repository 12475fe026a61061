/*
 * Runs undo walks against recording fakes and compares the resulting call lists with the expected
 * order. The fixture feeds the uninstall log's undo calls and the rollback journal's into one
 * list, so a test can see how the two interleave once the journal is attached to the log. Journal
 * calls carry the prefix "journal " and the suffix " [64]" in the 64-bit view. Tests without an
 * attached journal drive the journal alone. The last test checks the editing of a queued-move
 * list, which needs none of the fakes.
 */
#include <gtest/gtest.h>

#include <set>

#include "FakeUndoOperations.h"
#include "install/RollbackJournal.h"
#include "install/UninstallLog.h"
#include "setupdata/Messages.h"

namespace cw {
namespace {

using Calls = std::vector<std::string>;

// Records every undo call into a shared list; keys in NonEmptyKeys keep something.
class TRecordingRollbackOperations : public TRollbackOperations {
public:
  explicit TRecordingRollbackOperations(Calls& Out) : Out(Out) {}
  // Failing is matched against the bare call text, such as "delete C:\\App\\locked.dll", without
  // the "journal " prefix or the view suffix.
  std::set<std::string> NonEmptyKeys, Failing;

  // The chosen view stays in force for later calls until the next SelectView, so a journal that
  // forgot to switch would show up as a wrong or absent suffix.
  void SelectView(TView NewView) override { View = NewView; }
  bool RestoreRegValue(uint32_t, const std::string& Key, const TSavedRegValue& V) override {
    return Note("value " + Key + "\\" + V.Name + (V.Existed ? " restored" : " deleted"));
  }
  bool DeleteRegKeyTree(uint32_t, const std::string& Key) override { return Note("tree-delete " + Key); }
  bool RemoveEmptyRegKey(uint32_t, const std::string& Key) override {
    // Returns before Note, so a refused key removal leaves no line in the list. Expected lists
    // therefore show only the keys that really went.
    if (NonEmptyKeys.count(Key)) return false;
    return Note("key-remove " + Key);
  }
  bool RestoreRegKeyTree(uint32_t, const std::string& Key, const TSavedRegKey&) override {
    return Note("tree-restore " + Key);
  }
  bool RestoreIniValue(const std::string& File, const std::string&, const std::string& Name, bool Existed,
                       const std::string& Value) override {
    return Note("ini " + File + " " + Name + (Existed ? "=" + Value : " deleted"));
  }
  bool RemoveCreatedFile(const std::string& Path) override { return Note("delete " + Path); }
  bool MoveBack(const std::string& Backup, const std::string& Path) override {
    return Note("move-back " + Backup + " " + Path);
  }
  bool SetAttributes(const std::string& Path, uint32_t A) override {
    return Note("attributes " + Path + " " + std::to_string(A));
  }
  bool RemoveEmptyDir(const std::string& Path) override { return Note("rmdir " + Path); }
  bool CancelRestartMove(const std::string& Source) override { return Note("cancel-move " + Source); }

private:
  TView View = TView::Bits32;
  // " [64]" marks a call made in the 64-bit view.
  bool Note(const std::string& Call) {
    // The call is recorded before its outcome is decided, so a failing call still appears in the
    // list and counts towards its size.
    Out.push_back("journal " + Call + (View == TView::Bits64 ? " [64]" : ""));
    return !Failing.count(Call);
  }
  Calls& Out;
};

// View and Backup keep their defaults; a test that needs the 64-bit view or a backup path sets it
// on the returned entry.
TJournalEntry Made(TJournalKind Kind, const std::string& Path, const std::string& Key = "") {
  TJournalEntry E;
  E.Kind = Kind;
  E.Path = Path;
  E.Key = Key;
  return E;
}

class RollbackJournal : public ::testing::Test {
protected:
  void SetUp() override { MessageTable.Texts[msgSetupAppTitle] = "Setup"; }
  void TearDown() override { FreeMessageTable(); }

  // The log's and the journal's undo calls land in one list, in the order they are made.
  test::TFakeUndoOperations Ops;
  // The order of these members matters: Order and JournalOps bind to the list inside Ops, and
  // Journal and Log are built on the operations objects, so Ops must come first and JournalOps
  // before Journal.
  Calls& Order = Ops.Calls;
  TRecordingRollbackOperations JournalOps{Ops.Calls};
  TRollbackJournal Journal{JournalOps};
  TSetupUninstallLog Log{Ops};
};

TEST_F(RollbackJournal, UndoesJournalAndLogTogetherNewestFirst) {
  Log.AttachJournal(Journal);
  // An entry added before the first log record belongs below record 0, so it must be undone after
  // that record, as the very last step.
  Journal.Add(Made(TJournalKind::DirCreated, "C:\\Never"));          // before any record
  Log.AddEntry(utDeleteInstalledFile, {"C:\\App\\new.txt", "", "", ""}, 0);
  Journal.Add(Made(TJournalKind::FileMovedAside, "C:\\App\\a.dll"));  // after record 0
  Journal.Add(Made(TJournalKind::FileCreated, "C:\\App\\b.dll"));
  Log.AddEntry(utDeleteInstalledFile, {"C:\\App\\c.txt", "", "", ""}, 0);
  Journal.Add(Made(TJournalKind::FileCreated, "C:\\App\\x.ini"));  // after record 1
  Ops.Files = {"C:\\App\\new.txt", "C:\\App\\c.txt"};
  Log.UndoAll(false);
  Calls Seen;
  for (const std::string& C : Order)
    if (C.starts_with("journal") || C.starts_with("DeleteFile")) Seen.push_back(C);
  // The two spaces after "move-back" come from the entry's Backup, which this test leaves empty.
  // b.dll goes before a.dll because entries between the same two records are also undone newest
  // first.
  EXPECT_EQ(Seen, (Calls{"journal delete C:\\App\\x.ini", "DeleteFile C:\\App\\c.txt",
                         "journal delete C:\\App\\b.dll", "journal move-back  C:\\App\\a.dll",
                         "DeleteFile C:\\App\\new.txt", "journal rmdir C:\\Never"}));
  EXPECT_TRUE(Journal.Entries().empty());
}
// Each log record and journal entry is undone in the view it was made in; a registry record's
// root loses the view bit, and records without it (all older data) mean the 32-bit view.
TEST_F(RollbackJournal, EachChangeIsUndoneInItsOwnView) {
  // The root is stored as a signed 32-bit number and is negative here, while the fake's key names
  // use the unsigned decimal form, 2147483650.
  constexpr int32_t HKLM = static_cast<int32_t>(0x80000002);
  const std::string hklm = std::to_string(0x80000002u);
  Log.AttachJournal(Journal);
  Log.AddEntry(utRegRemoveKeyTree, {"Software\\Native"}, HKLM | View64RecordFlag);
  TJournalEntry native = Made(TJournalKind::FileCreated, "C:\\Windows\\System32\\n.dll");
  native.View = TView::Bits64;
  Journal.Add(native);
  Log.AddEntry(utDeleteInstalledFile, {"C:\\Windows\\System32\\n.dll", "", "", ""}, View64RecordFlag);
  Log.AddEntry(utRegRemoveKeyTree, {"Software\\Old"}, HKLM);
  // Added after the last record, so it is undone first. Its view is the default one, and the
  // expected call has no suffix although the path is under System32.
  Journal.Add(Made(TJournalKind::FileCreated, "C:\\Windows\\System32\\o.dll"));
  Ops.OpenableKeys = {hklm + "\\Software\\Native", hklm + "\\Software\\Old"};
  Ops.Files = {"C:\\Windows\\System32\\n.dll"};
  EXPECT_TRUE(Log.UndoAll(false));
  Calls seen;
  // The existence probes are dropped because only the changing calls and their views matter here.
  for (const std::string& C : Order)
    if (!C.starts_with("RegKeyOpens") && !C.starts_with("FileOrDirExists")) seen.push_back(C);
  EXPECT_EQ(seen, (Calls{"journal delete C:\\Windows\\System32\\o.dll", "RegDeleteKeyTree " + hklm + "\\Software\\Old",
                         "DeleteFile C:\\Windows\\System32\\n.dll [64]",
                         "journal delete C:\\Windows\\System32\\n.dll [64]",
                         "RegDeleteKeyTree " + hklm + "\\Software\\Native [64]"}));
}

TEST_F(RollbackJournal, CreatedKeyGoesWithItsEmptyParentsUpToTheFirstMissingOne) {
  // Path names the topmost key that was missing and Key the key that was created. The undo deletes
  // the tree at Key, then climbs: App first, then Co, where it stops because that is Path.
  // Software itself is not touched.
  TJournalEntry E = Made(TJournalKind::RegKeyCreated, "Software\\Co", "Software\\Co\\App\\Sub");
  Journal.Add(E);
  Journal.Add(Made(TJournalKind::RegKeyCreated, "Software\\Other", "Software\\Other\\Deep\\Key"));
  // The refusal at Deep ends the climb, so Software\\Other is not even tried. A parent that is
  // still in use is no failure: UndoAll returns true.
  JournalOps.NonEmptyKeys = {"Software\\Other\\Deep"};  // something else was put there meanwhile
  EXPECT_TRUE(Journal.UndoAll());
  EXPECT_EQ(Order, (Calls{"journal tree-delete Software\\Other\\Deep\\Key", "journal tree-delete Software\\Co\\App\\Sub",
                          "journal key-remove Software\\Co\\App", "journal key-remove Software\\Co"}));
}

TEST_F(RollbackJournal, FailingEntryIsCountedAndTheWalkGoesOnThenCommitHandsBackTheBackups) {
  TJournalEntry Moved = Made(TJournalKind::FileMovedAside, "C:\\App\\a.dll");
  Moved.Backup = "C:\\Temp\\cw-1.bak";
  Journal.Add(Moved);
  Journal.Add(Made(TJournalKind::FileCreated, "C:\\App\\locked.dll"));
  Journal.Add(Made(TJournalKind::DirCreated, "C:\\App\\Never"));
  JournalOps.Failing = {"delete C:\\App\\locked.dll"};
  // The walk makes three calls: rmdir, the failing delete, then move-back. The failure in the
  // middle sets the result and the counter but does not keep the older backup from being moved
  // back.
  EXPECT_FALSE(Journal.UndoFrom(0));
  EXPECT_EQ(Journal.Failures(), 1);
  EXPECT_EQ(Order.size(), 3u);

  Journal.Add(Moved);
  Journal.Add(Made(TJournalKind::FileCreated, "C:\\App\\b.dll"));
  // One backup is returned, although Moved was added twice in this test: the walk above already
  // consumed the first one. The FileCreated entry has no backup to hand over.
  EXPECT_EQ(Journal.Commit(), (std::vector<std::string>{"C:\\Temp\\cw-1.bak"}));
  EXPECT_TRUE(Journal.Entries().empty());
}

TEST(DropQueuedMove, RemovesOnlyThePairOfItsSource) {
  std::vector<std::string> Items = {"\\??\\C:\\Other\\a.tmp", "!\\??\\C:\\Other\\a.dll",
                                    "\\??\\C:\\App\\CW-1.TMP", "!\\??\\C:\\App\\busy.dll",
                                    "\\??\\C:\\Gone.tmp", ""};
  EXPECT_TRUE(DropQueuedMove(Items, "C:\\App\\cw-1.tmp"));
  EXPECT_EQ(Items, (std::vector<std::string>{"\\??\\C:\\Other\\a.tmp", "!\\??\\C:\\Other\\a.dll", "\\??\\C:\\Gone.tmp", ""}));
  // The pair went with the first call, so a second call finds nothing, returns false and leaves
  // the four remaining strings alone.
  EXPECT_FALSE(DropQueuedMove(Items, "C:\\App\\cw-1.tmp"));
  EXPECT_FALSE(DropQueuedMove(Items, ""));  // a deletion's empty target is never taken for a source
  EXPECT_EQ(Items.size(), 4u);
}

}  // namespace
}  // namespace cw
