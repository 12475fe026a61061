/*
 * Checks what an undo walk does for the different kinds of uninstall log record, both as a
 * rollback and as an uninstallation. Each test fills the fake's state (files, directories, keys,
 * counters, failing operations), adds records, calls UndoAll and compares the list of calls the
 * fake received. Records are undone newest first, so expected lists read in the reverse order of
 * the AddEntry calls. The argument of UndoAll is true for the uninstaller and false for the
 * rollback. A walk leaves the log empty, which lets a test add new records for a second round,
 * usually after clearing the recorded calls.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "FakeUndoOperations.h"
#include "base/Exceptions.h"
#include "install/UndoWalk.h"
#include "install/UninstallLog.h"
#include "setupdata/Messages.h"

namespace cw {
namespace {

using test::TFakeUndoOperations;
using Calls = std::vector<std::string>;

// Stored as a signed number, as the record's extra data is; the fake's key names show it as
// unsigned, 2147483650.
constexpr int32_t HKLM = static_cast<int32_t>(0x80000002);

// A log that records its progress reports and can refuse shared-file removal.
class TRecordingLog : public TSetupUninstallLog {
public:
  using TSetupUninstallLog::TSetupUninstallLog;
  std::vector<std::pair<int, int>> Progress;
  bool AllowSharedRemoval = true;
  std::vector<std::string> AskedShared;
  // Progress goes into its own list and not into Ops.Calls, so tests can compare the whole call
  // list without progress entries in it.
  void ReportUndoProgress(int Starting, int Current) override { Progress.emplace_back(Starting, Current); }
  bool AskRemoveSharedFile(const std::string& F) override {
    // The question is noted before it is answered, so a refused file appears here too.
    AskedShared.push_back(F);
    return AllowSharedRemoval;
  }
};

class UndoAll : public ::testing::Test {
protected:
  void SetUp() override {
    // The expected error boxes are built from these texts with %1 replaced. They end in a full
    // stop that the text lacks, so the reporting code adds it.
    MessageTable.Texts[msgUninstallUnknownEntry] = "Unknown entry: %1";
    MessageTable.Texts[msgSetupAppTitle] = "Setup";
    MessageTable.Texts[msgUninstallAppTitle] = "Uninstall";
    MessageTable.Texts[msgUninstallDataCorrupted] = "Damaged %1";
  }
  void TearDown() override { FreeMessageTable(); }

  // The calls that start with one of the prefixes, in order.
  Calls Only(std::initializer_list<const char*> Prefixes) const {
    Calls Out;
    for (const std::string& C : Ops.Calls)
      for (const char* P : Prefixes)
        if (C.starts_with(P)) {
          Out.push_back(C);
          break;
        }
    return Out;
  }

  // Log is built on Ops, so Ops must be declared first and outlive it.
  TFakeUndoOperations Ops;
  TRecordingLog Log{Ops};
};

TEST_F(UndoAll, WalksNewestFirstReportsProgressAndEmptiesTheLog) {
  Ops.Files = {"a", "b", "c"};
  for (const char* F : {"a", "b", "c"}) Log.AddEntry(utDeleteInstalledFile, {F}, 0);
  EXPECT_TRUE(Log.UndoAll(false));
  EXPECT_EQ(Ops.Calls, (Calls{"DeleteFile c", "DeleteFile b", "DeleteFile a"}));
  // Three records give four reports: the first number stays at the starting count, while the
  // second falls from 3 to 0, so a progress display reaches its end.
  EXPECT_EQ(Log.Progress, (std::vector<std::pair<int, int>>{{3, 3}, {3, 2}, {3, 1}, {3, 0}}));
  EXPECT_EQ(Log.Count(), 0);
}

// Errors are reported (through the setup's own caption), make the result False and never stop
// the walk; the silent abort is not reported.
TEST_F(UndoAll, ErrorsAreReportedAndTheWalkGoesOn) {
  class TAbortingLog : public TRecordingLog {
  public:
    using TRecordingLog::TRecordingLog;
    bool AskRemoveSharedFile(const std::string&) override { throw EAbort(); }
  } Aborting(Ops);
  Ops.Files = {"first", "shared"};
  // One decrement takes the counter to zero, which is what makes the log ask about the file and so
  // reach the throw.
  Ops.SharedCounts["shared"] = 1;
  Aborting.AddEntry(utDeleteInstalledFile, {"first"}, 0);
  Aborting.AddEntry(utUserDefined, {"note"}, 0);
  // A type that the log does not know; it is reported in hexadecimal as $8D.
  Aborting.AddEntry(0x8D, {}, 0);
  Aborting.AddEntry(utDeleteInstalledFile, {"shared"}, DeleteFileFlag::SharedFile);
  // Raw data skips the normal string encoding, which is how a record with damaged contents gets
  // into the log.
  Aborting.AddRawEntry(utIniRemoveKey, 0, "\x09", 1);

  EXPECT_FALSE(Aborting.UndoAll(false));
  // The newest record comes first: the damaged one is reported, the abort for "shared" leaves
  // neither a box nor a deletion, the two unknown ones are reported, and the oldest file is still
  // deleted.
  EXPECT_EQ(Only({"ErrorBox", "DeleteFile"}),
            (Calls{"ErrorBox Setup: Damaged ", "ErrorBox Setup: Unknown entry: $8D.",
                   "ErrorBox Setup: Unknown entry: utUserDefined:note.", "DeleteFile first"}));
  EXPECT_EQ(Aborting.Count(), 0);
}

TEST_F(UndoAll, BaseLogReportsWithTheUninstallerCaption) {
  // The base class takes its caption from msgUninstallAppTitle, whereas the setup's log, used by
  // the other tests here, takes msgSetupAppTitle.
  TUninstallLog Plain(Ops);
  Plain.AddEntry(0x1234, {}, 0);
  EXPECT_FALSE(Plain.UndoAll(true));
  EXPECT_EQ(Ops.Calls, (Calls{"ErrorBox Uninstall: Unknown entry: $1234."}));
}

TEST_F(UndoAll, MarkerRecordsDoNothing) {
  // Strings and flags are filled in to show that they have no effect on these types. The empty
  // call list also proves that no error box appears, so the types count as known.
  for (uint16_t Typ : {utInstallBegin, utInstallEnd, utCheckMutexes, utRunDone})
    Log.AddEntry(Typ, {"x", "y", "z", "w"}, 0x1F);
  EXPECT_TRUE(Log.UndoAll(true));
  EXPECT_TRUE(Ops.Calls.empty());
}

// One row of the table below: the walk's mode and the record's flags and temporary file go in, the
// filtered calls and the result come out. Result defaults to true because no row expects a
// failure.
struct TFileCase {
  const char* Name;
  bool FromUninstaller;
  int32_t Flags;
  std::string TempFile;  // D1
  Calls Expected;        // DeleteFile / DecrementSharedCount / Unregister... calls
  bool Result = true;
};

class UndoInstalledFile : public UndoAll, public ::testing::WithParamInterface<TFileCase> {};

TEST_P(UndoInstalledFile, DeletesWhatTheModeAndFlagsSay) {
  const TFileCase& C = GetParam();
  // Both files exist in every case, so a path absent from Expected was left alone by choice and
  // not because it was missing.
  Ops.Files = {"C:\\App\\a.dll", "C:\\App\\cw-TMP01.tmp"};
  // With a counter of 1, a single decrement reaches zero, the point at which a shared file may be
  // deleted.
  Ops.SharedCounts["C:\\App\\a.dll"] = 1;
  Log.AddEntry(utDeleteInstalledFile, {"C:\\App\\a.dll", C.TempFile, "", ""}, C.Flags);
  EXPECT_EQ(Log.UndoAll(C.FromUninstaller), C.Result);
  EXPECT_EQ(Only({"DeleteFile", "DecrementSharedCount", "Unregister"}), C.Expected);
}

using namespace DeleteFileFlag;
// Must equal the second path put into Ops.Files by the test above, or the rows using it would
// delete a file that is not there.
const std::string Temp = "C:\\App\\cw-TMP01.tmp";
// In a rollback, a file that existed before is kept even when its shared counter falls to zero,
// and a pending replacement costs only the temporary file, without unregistering anything. The
// uninstaller ignores both ExistedBefore and the temporary file, and unregisters the server and
// the type library before deleting, while the file can still be loaded. The names become parts of
// the test names, so they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, UndoInstalledFile,
    ::testing::Values(
        TFileCase{"NewFile", false, 0, "", {"DeleteFile C:\\App\\a.dll"}},
        // replaced directly: the earlier file stays
        TFileCase{"ExistedReplacedDirectly", false, ExistedBefore, "", {}},
        // replacement waiting for the restart: only the temporary file goes
        TFileCase{"ExistedRestartReplace", false, ExistedBefore, Temp, {"DeleteFile " + Temp}},
        TFileCase{"ExistedShared", false, ExistedBefore | SharedFile, "", {"DecrementSharedCount C:\\App\\a.dll"}},
        TFileCase{"NewRestartReplace", false, ComServer, Temp, {"DeleteFile " + Temp}},
        TFileCase{"UninstallerIgnoresTempAndExisted", true, ExistedBefore | ComServer | TypeLib, Temp,
                  {"UnregisterServer C:\\App\\a.dll", "UnregisterTypeLibrary C:\\App\\a.dll",
                   "DeleteFile C:\\App\\a.dll"}},
        TFileCase{"SharedReachesZero", true, SharedFile,
                  "",
                  {"DecrementSharedCount C:\\App\\a.dll", "DeleteFile C:\\App\\a.dll"}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(UndoAll, SharedFileStaysWhileCountedMissingOrRefused) {
  Ops.Files = {"C:\\s.dll"};
  // Three records lower the counter from 3 to 2, 1 and 0. The first two leave the file because it
  // is still counted, the last because the question is refused.
  Ops.SharedCounts["C:\\s.dll"] = 3;
  Log.AddEntry(utDeleteInstalledFile, {"C:\\s.dll"}, SharedFile | ComServer);
  Log.AddEntry(utDeleteInstalledFile, {"C:\\s.dll"}, SharedFile | ComServer);
  // Set before the walk starts, so it holds for all three records, wherever it stands among the
  // AddEntry calls.
  Log.AllowSharedRemoval = false;
  Log.AddEntry(utDeleteInstalledFile, {"C:\\s.dll"}, SharedFile | ComServer);
  EXPECT_TRUE(Log.UndoAll(true));
  // ComServer is set on each record, yet nothing is unregistered: a file that stays must keep its
  // registration.
  EXPECT_EQ(Only({"DeleteFile", "Unregister"}), Calls{});
  EXPECT_EQ(Log.AskedShared, Calls{"C:\\s.dll"});  // only when the counter reached zero

  Ops.Calls.clear();
  Ops.Files.clear();
  // The counter reaches zero here as well, but with the file gone there is nothing to delete. The
  // count is still given back.
  Ops.SharedCounts["C:\\gone.dll"] = 1;
  Log.AddEntry(utDeleteInstalledFile, {"C:\\gone.dll"}, SharedFile);
  EXPECT_TRUE(Log.UndoAll(true));
  EXPECT_EQ(Ops.Calls, Calls{"DecrementSharedCount C:\\gone.dll"});
}

TEST_F(UndoAll, FontIsUnregisteredAndFailuresCount) {
  Ops.Files = {"C:\\Win\\Fonts\\my.ttf"};
  // The third and fourth strings are the font's registered name and the file name used for its
  // resource. Both are released before the file is deleted, since a loaded font can keep its file
  // in use.
  Log.AddEntry(utDeleteInstalledFile, {"C:\\Win\\Fonts\\my.ttf", "", "My Font (TrueType)", "my.ttf"}, Font);
  EXPECT_TRUE(Log.UndoAll(false));
  EXPECT_EQ(Ops.Calls, (Calls{"DeleteFontRegistration My Font (TrueType)", "RemoveFontResource my.ttf",
                              "BroadcastFontChange", "DeleteFile C:\\Win\\Fonts\\my.ttf"}));

  Ops.Calls.clear();
  Ops.FailingOps = {"DeleteFontRegistration", "RemoveFontResource"};
  Log.AddEntry(utDeleteInstalledFile, {"C:\\f.ttf", "", "F", "f.ttf"}, Font);
  // The missing file is no failure, so the false result comes from the font calls. With neither of
  // them successful there is no change to broadcast.
  EXPECT_FALSE(Log.UndoAll(false));
  EXPECT_EQ(Only({"Broadcast"}), Calls{});
}

TEST_F(UndoAll, FileThatCannotBeDeletedMakesTheResultFalse) {
  Ops.Files = {"C:\\busy.exe"};
  Ops.Undeletable = {"C:\\busy.exe"};
  Log.AddEntry(utDeleteInstalledFile, {"C:\\busy.exe"}, 0);
  // Deleting a file that is already gone counts as done, so only busy.exe makes the result false.
  // It is the older record, so its failure comes last.
  Log.AddEntry(utDeleteInstalledFile, {"C:\\never-there.exe"}, 0);
  EXPECT_FALSE(Log.UndoAll(false));
  EXPECT_EQ(Ops.Calls, (Calls{"DeleteFile C:\\never-there.exe", "DeleteFile C:\\busy.exe"}));
}

// Help files take their index files along; deleted files with the notify flag are announced,
// and their directories are refreshed once at the end when they still exist.
TEST_F(UndoAll, HelpCompanionsAndShellNotifications) {
  // The .GID file exists and the .FTS file does not; both deletions are tried before the help
  // file's own, and neither is announced.
  Ops.Files = {"C:\\App\\Help\\App.hlp", "C:\\App\\Help\\App.GID", "C:\\App\\x.txt", "C:\\Gone\\y.txt"};
  Ops.Dirs = {"C:\\App\\Help", "C:\\App"};
  Log.AddEntry(utDeleteInstalledFile, {"C:\\Gone\\y.txt"}, NotifyShell);
  Log.AddEntry(utDeleteInstalledFile, {"C:\\App\\x.txt"}, NotifyShell);
  Log.AddEntry(utDeleteInstalledFile, {"C:\\App\\Help\\App.hlp"}, NotifyShell);
  Log.AddEntry(utDeleteInstalledFile, {"C:\\App\\missing.txt"}, NotifyShell);
  EXPECT_TRUE(Log.UndoAll(false));
  // missing.txt is not announced because nothing was removed. C:\\Gone gets no refresh because it
  // is not among the directories, and the other two are refreshed in the order in which their
  // files went.
  EXPECT_EQ(Ops.Calls, (Calls{"DeleteFile C:\\App\\missing.txt",
                              "DeleteFile C:\\App\\Help\\App.GID",
                              "DeleteFile C:\\App\\Help\\App.FTS",
                              "DeleteFile C:\\App\\Help\\App.hlp",
                              "Notify FileDeleted C:\\App\\Help\\App.hlp",
                              "DeleteFile C:\\App\\x.txt",
                              "Notify FileDeleted C:\\App\\x.txt",
                              "DeleteFile C:\\Gone\\y.txt",
                              "Notify FileDeleted C:\\Gone\\y.txt",
                              "Notify DirUpdated C:\\App\\Help",
                              "Notify DirUpdated C:\\App"}));
  EXPECT_EQ(Ops.Files.count("C:\\App\\Help\\App.GID"), 0u);
}

TEST_F(UndoAll, DirectoryRecordsPassTheirFlagsAndNotifyOnRemoval) {
  using namespace DeleteDirFlag;
  Ops.Dirs = {"C:\\App", "C:\\App\\Data", "C:\\App\\Logs"};
  // NotifyShell is qualified because DeleteFileFlag, opened above for the whole namespace, has a
  // flag of the same name.
  Log.AddEntry(utDeleteDirOrPattern, {"C:\\App"}, IsDir | DeleteDirFlag::NotifyShell);
  Log.AddEntry(utDeleteDirOrPattern, {"C:\\App\\Data"}, IsDir);
  Log.AddEntry(utDeleteDirOrPattern, {"C:\\App\\*.log"}, UninstallOnly | DeleteFiles);
  Log.AddEntry(utDeleteDirOrPattern, {"C:\\App\\Logs"}, UninstallOnly | IsDir | DeleteFiles | DeleteSubdirs);
  EXPECT_TRUE(Log.UndoAll(false));
  // The rollback skips both UninstallOnly records. For the others, the current directory is
  // changed first, because Windows does not remove a directory that a process is in.
  EXPECT_EQ(Ops.Calls, (Calls{"ChDirWindows", "DelTree C:\\App\\Data dir=1 files=0 subdirs=0", "RemoveDir C:\\App\\Data",
                              "ChDirWindows", "DelTree C:\\App dir=1 files=0 subdirs=0", "RemoveDir C:\\App",
                              "Notify DirRemoved C:\\App"}));

  Ops.Calls.clear();
  Ops.Dirs = {"C:\\", "C:\\App\\Logs"};
  Log.AddEntry(utDeleteDirOrPattern, {"C:\\App\\*.log"}, UninstallOnly | DeleteFiles);
  Log.AddEntry(utDeleteDirOrPattern, {"C:\\App\\Logs"}, UninstallOnly | IsDir | DeleteFiles | DeleteSubdirs | DeleteDirFlag::NotifyShell);
  EXPECT_TRUE(Log.UndoAll(true));
  // In the uninstaller the UninstallOnly records take effect, and their flags reach DelTree as
  // dir, files and subdirs. The pattern record lacks IsDir, so it deletes matching files and no
  // RemoveDir follows.
  EXPECT_EQ(Ops.Calls, (Calls{"ChDirWindows", "DelTree C:\\App\\Logs dir=1 files=1 subdirs=1", "RemoveDir C:\\App\\Logs",
                              "Notify DirRemoved C:\\App\\Logs", "ChDirWindows",
                              "DelTree C:\\App\\*.log dir=0 files=1 subdirs=0"}));
}

TEST_F(UndoAll, ParentDirectoryWaitsForItsRemovedChildToDisappear) {
  Ops.Dirs = {"C:\\App", "C:\\App\\Sub", "C:\\Top"};
  Ops.LingeringDirs["C:\\App\\Sub"] = 3;  // still listed for three more looks after its removal
  Log.AddEntry(utDeleteDirOrPattern, {"C:\\App"}, DeleteDirFlag::IsDir);
  Log.AddEntry(utDeleteDirOrPattern, {"C:\\App\\Sub"}, DeleteDirFlag::IsDir);
  EXPECT_TRUE(Log.UndoAll(false));
  // One sleep for each look that still finds the child. Without the wait, the parent would be
  // tried while it still seems to hold a directory.
  EXPECT_EQ(Ops.Sleeps, 3);
  EXPECT_EQ(Ops.Dirs.count("C:\\App"), 0u);

  // Never disappearing: 20 waits of 250 ms, then the removal is tried anyway.
  Ops.Calls.clear();
  Ops.Sleeps = 0;
  Ops.Dirs = {"C:\\Top", "C:\\Top\\Sub"};
  // Far more looks than the walk is willing to make, so the limit ends the wait: 20 times 250 ms,
  // five seconds in all.
  Ops.LingeringDirs["C:\\Top\\Sub"] = 1000;
  Log.AddEntry(utDeleteDirOrPattern, {"C:\\Top"}, DeleteDirFlag::IsDir);
  Log.AddEntry(utDeleteDirOrPattern, {"C:\\Top\\Sub"}, DeleteDirFlag::IsDir);
  // Running out of patience is not an error: the parent is still tried and the result stays true.
  EXPECT_TRUE(Log.UndoAll(false));
  EXPECT_EQ(Ops.Sleeps, 20);
  EXPECT_EQ(std::count(Ops.Calls.begin(), Ops.Calls.end(), "Sleep 250"), 20);
  EXPECT_EQ(Ops.Calls.back(), "RemoveDir C:\\Top");
}

// With the uninstaller's callback, directories that could not be removed are tried once more
// after the callback (which removes the uninstaller's own files).
TEST_F(UndoAll, DirsNotRemovedAreRetriedAfterTheCallback) {
  Ops.Dirs = {"C:\\App"};
  Ops.Files = {"C:\\App\\unins000.exe"};
  Ops.Undeletable = {"C:\\App"};
  Log.AddEntry(utDeleteDirOrPattern, {"C:\\App"}, DeleteDirFlag::IsDir);
  // The first attempt fails, the callback lifts the obstacle, and the second attempt succeeds. The
  // callback writes into the same call list, which is how its place between the two attempts is
  // proved.
  EXPECT_TRUE(Log.UndoAll(true, [&] {
    Ops.Log("Callback");
    Ops.Undeletable.clear();
  }));
  EXPECT_EQ(Only({"RemoveDir", "Callback"}), (Calls{"RemoveDir C:\\App", "Callback", "RemoveDir C:\\App"}));

  Ops.Calls.clear();
  Ops.Dirs = {"C:\\App"};
  Ops.Undeletable = {"C:\\App"};
  Log.AddEntry(utDeleteDirOrPattern, {"C:\\App"}, DeleteDirFlag::IsDir);
  // Without a callback there is one attempt only, and a directory left behind does not make the
  // result false, unlike a file that cannot be deleted.
  EXPECT_TRUE(Log.UndoAll(false));
  EXPECT_EQ(Only({"RemoveDir"}), Calls{"RemoveDir C:\\App"});
}

TEST_F(UndoAll, RollbackNeverRunsPrograms) {
  Log.AddEntry(utRunProgram, {"C:\\App\\cleanup.exe", "", "", ""}, 0);
  // The record is passed over silently, and it is still a success.
  EXPECT_TRUE(Log.UndoAll(false));
  EXPECT_TRUE(Ops.Calls.empty());
}

// All uninstall-run programs run when the walk meets the newest one, newest first, before the
// other records; a RunOnceTag runs once.
TEST_F(UndoAll, UninstallerRunsProgramsOnceAtTheNewest) {
  using namespace RunProgramFlag;
  Ops.Files = {"C:\\App\\a.exe"};
  // Not run: again.exe is newer, carries the same tag and is met first. Its flags are 0, so a run
  // would have shown up with wait=1.
  Log.AddEntry(utRunProgram, {"first.exe", "/x", "C:\\W", "tag"}, 0);
  Log.AddEntry(utDeleteInstalledFile, {"C:\\App\\a.exe"}, 0);
  // An empty tag does not count as a tag: three of these records leave it empty, and all three
  // run.
  Log.AddEntry(utRunProgram, {"shell.txt", "", "", ""}, ShellExec | ShowMaximized);
  Log.AddEntry(utRunProgram, {"again.exe", "", "", "tag"}, NoWait);
  Log.AddEntry(utRunProgram, {"idle.exe", "", "", ""}, WaitUntilIdle | ShowMinNoActivate);
  Log.AddEntry(utRunProgram, {"untagged.exe", "", "", ""}, NoWait);
  EXPECT_TRUE(Log.UndoAll(true));
  // The flags decide the numbers: show is 1 by default, 3 for ShowMaximized and 7 for
  // ShowMinNoActivate, as in the Windows SW_ constants. NoWait gives wait=0, and WaitUntilIdle
  // sets idle=1. The file deletion follows the programs although its record is newer than the
  // first program's.
  EXPECT_EQ(Ops.Calls, (Calls{"Exec untagged.exe|| wait=0 idle=0 show=1", "Exec idle.exe|| wait=1 idle=1 show=7",
                              "Exec again.exe|| wait=0 idle=0 show=1", "ShellExec shell.txt|| show=3",
                              "DeleteFile C:\\App\\a.exe"}));
}

TEST_F(UndoAll, ProgramThatDoesNotStartMakesTheResultFalse) {
  Ops.FailingOps = {"Exec"};
  Log.AddEntry(utRunProgram, {"x.exe", "", "", "t"}, 0);
  Log.AddEntry(utRunProgram, {"y.exe", "", "", "t"}, 0);
  EXPECT_FALSE(Log.UndoAll(true));
  // y.exe is newer and uses up the tag even though it fails to start, so x.exe is not tried in its
  // place.
  EXPECT_EQ(Ops.Calls, Calls{"Exec y.exe|| wait=1 idle=0 show=1"});
}

TEST_F(UndoAll, IniRecords) {
  // Names have the form file|section, so this is the section "Empty" of the record with no file
  // name.
  Ops.EmptyIniSections = {"|Empty"};
  Log.AddEntry(utIniRemoveKey, {"C:\\App\\app.ini", "Options", "Size"}, 0);
  // Not listed as empty, so the flag keeps the section and no deletion is expected for it. The
  // record with flags 0 below deletes its section without that check.
  Log.AddEntry(utIniRemoveSection, {"", "Full"}, IniSectionFlag::OnlyIfEmpty);
  Log.AddEntry(utIniRemoveSection, {"", "Empty"}, IniSectionFlag::OnlyIfEmpty);
  Log.AddEntry(utIniRemoveSection, {"C:\\App\\app.ini", "Always"}, 0);
  EXPECT_TRUE(Log.UndoAll(false));
  EXPECT_EQ(Ops.Calls, (Calls{"DeleteIniSection C:\\App\\app.ini|Always", "DeleteIniSection |Empty",
                              "DeleteIniEntry C:\\App\\app.ini|Options|Size"}));
}

// The records of the entry that created the file delete it once it is empty, after their own
// removal.
TEST_F(UndoAll, IniFileCreatedByTheInstallation) {
  Log.AddEntry(utIniRemoveKey, {"C:\\App\\new.ini", "S", "K"}, IniSectionFlag::CreatedFile);
  Log.AddEntry(utIniRemoveSection, {"C:\\App\\new.ini", "T"}, IniSectionFlag::CreatedFile);
  Log.AddEntry(utIniRemoveKey, {"C:\\App\\new.ini", "S", "L"}, 0);
  EXPECT_TRUE(Log.UndoAll(true));
  // The check for an empty file follows each record that has CreatedFile, because one record
  // cannot know whether others still have keys in the file. The newest record lacks the flag and
  // makes no check.
  EXPECT_EQ(Ops.Calls, (Calls{"DeleteIniEntry C:\\App\\new.ini|S|L", "DeleteIniSection C:\\App\\new.ini|T",
                              "DeleteIniFileIfEmpty C:\\App\\new.ini", "DeleteIniEntry C:\\App\\new.ini|S|K",
                              "DeleteIniFileIfEmpty C:\\App\\new.ini"}));
}

// A key that cannot be opened is left alone without failure; a failing deletion counts.
TEST_F(UndoAll, RegistryRecords) {
  const std::string K = "2147483650\\Software\\App";
  Ops.OpenableKeys = {K, K + "\\Full", K + "\\Empty"};
  Ops.ExistingValues = {K + "\\Present"};
  // One of the two counts is not zero, so this key is not empty and utRegRemoveEmptyKey must leave
  // it.
  Ops.KeyCounts[K + "\\Full"] = {0, 1};
  Log.AddEntry(utRegRemoveKeyTree, {"Software\\Missing"}, HKLM);
  Log.AddEntry(utRegRemoveKeyTree, {"Software\\App"}, HKLM);
  Log.AddEntry(utRegEmptyValue, {"Software\\App", "Path"}, HKLM);
  Log.AddEntry(utRegEmptyValue, {"Software\\Missing", "Path"}, HKLM);
  Log.AddEntry(utRegRemoveEmptyKey, {"Software\\App\\Full"}, HKLM);
  Log.AddEntry(utRegRemoveEmptyKey, {"Software\\App\\Empty"}, HKLM);
  Log.AddEntry(utRegRemoveValue, {"Software\\App", "Absent"}, HKLM);
  Log.AddEntry(utRegRemoveValue, {"Software\\App", "Present"}, HKLM);
  EXPECT_TRUE(Log.UndoAll(false));
  // Eight records give four calls. Those for Missing, Full and Absent have nothing to remove and
  // count as success. The tree deletion comes last because its record is the oldest of the four
  // that act.
  EXPECT_EQ(Ops.Calls, (Calls{"RegDeleteValue " + K + "\\Present", "RegDeleteKey " + K + "\\Empty",
                              "RegSetEmptyString " + K + "\\Path", "RegDeleteKeyTree " + K}));

  for (const char* Op : {"RegDeleteKeyTree", "RegSetEmptyString", "RegQueryCounts", "RegDeleteKey", "RegDeleteValue"}) {
    // One operation fails in each round. The previous walk emptied the log, so the four records
    // are added afresh, and between them they reach every operation in the list.
    Ops.FailingOps = {Op};
    Log.AddEntry(utRegRemoveKeyTree, {"Software\\App"}, HKLM);
    Log.AddEntry(utRegEmptyValue, {"Software\\App", "Path"}, HKLM);
    Log.AddEntry(utRegRemoveEmptyKey, {"Software\\App\\Empty"}, HKLM);
    Log.AddEntry(utRegRemoveValue, {"Software\\App", "Present"}, HKLM);
    EXPECT_FALSE(Log.UndoAll(false)) << Op;
  }
}

TEST_F(UndoAll, ReleasedSharedFileOnlyLosesACount) {
  Ops.Files = {"C:\\s.dll"};
  Ops.SharedCounts["C:\\s.dll"] = 1;
  Log.AddEntry(utReleaseSharedFile, {"C:\\s.dll"}, 0);
  EXPECT_TRUE(Log.UndoAll(true));
  // The counter falls from 1 to 0 and the file still stays, in contrast to a utDeleteInstalledFile
  // record with SharedFile.
  EXPECT_EQ(Ops.Calls, Calls{"DecrementSharedCount C:\\s.dll"});
  EXPECT_EQ(Ops.Files.count("C:\\s.dll"), 1u);
}

TEST_F(UndoAll, AssociationsAreAnnouncedOnceAtTheEnd) {
  Ops.Files = {"a"};
  Log.AddEntry(utNotifyAssociations, {""}, 0);
  Log.AddEntry(utDeleteInstalledFile, {"a"}, 0);
  EXPECT_TRUE(Log.UndoAll(false));
  // The space at the end of the Notify line is followed by an empty path, since this notification
  // concerns no single file or directory.
  EXPECT_EQ(Ops.Calls, (Calls{"DeleteFile a", "Notify AssociationsChanged "}));
}

// One conversation for the whole walk; an item is deleted from its group, a group only when
// Program Manager says it is empty; every DDE failure is ignored.
TEST_F(UndoAll, ProgramManagerEntries) {
  // The third field is the number of items: 0 here allows the group to be deleted, 2 in the reply
  // for Busy keeps it.
  Ops.ProgmanReplies["My App"] = "\"My App\",C:\\WIN\\MYAPP.GRP,0,0,0,0,0,0,0";
  Ops.ProgmanReplies["Busy"] = "\"Busy\",C:\\WIN\\BUSY.GRP,2,0,0,0,0,0,0\r\n\"item\"";
  Log.AddEntry(utDeleteMenuEntry, {"Busy", ""}, 0);
  Log.AddEntry(utDeleteMenuEntry, {"My App", ""}, 0);
  Log.AddEntry(utDeleteMenuEntry, {"My App", "Readme"}, 0);
  EXPECT_TRUE(Log.UndoAll(false));
  // The item is deleted before its group is queried, because its record is newer. Both groups are
  // served by one connection, closed at the end.
  EXPECT_EQ(Ops.Calls, (Calls{"ProgmanConnect", "ProgmanExecute [ShowGroup(\"My App\",5)][DeleteItem(\"Readme\")]",
                              "ProgmanRequest My App", "ProgmanExecute [DeleteGroup(\"My App\")]",
                              "ProgmanRequest Busy", "ProgmanDisconnect"}));

  Ops.Calls.clear();
  Ops.FailingOps = {"ProgmanExecute"};
  Log.AddEntry(utDeleteMenuEntry, {"My App", ""}, 0);
  Log.AddEntry(utDeleteMenuEntry, {"My App", "Readme"}, 0);
  EXPECT_TRUE(Log.UndoAll(false));
  EXPECT_EQ(Only({"ErrorBox"}), Calls{});

  Ops.Calls.clear();
  Ops.FailingOps = {"ProgmanConnect"};
  Log.AddEntry(utDeleteMenuEntry, {"My App", ""}, 0);
  Log.AddEntry(utDeleteMenuEntry, {"My App", "Readme"}, 0);
  EXPECT_TRUE(Log.UndoAll(false));
  // A failed connection is not remembered: each of the two records tries again. With no
  // conversation open, there is no disconnect.
  EXPECT_EQ(Ops.Calls, (Calls{"ProgmanConnect", "ProgmanConnect"}));
}

TEST(ProgmanGroupIsEmpty, ReadsTheItemCountAfterTheSecondComma) {
  EXPECT_TRUE(ProgmanGroupIsEmpty("\"G\",C:\\G.GRP,0,1"));
  EXPECT_TRUE(ProgmanGroupIsEmpty("\"A, B\",x,0"));  // the scan takes the first comma after the quotes
  // Everything from here on must read as not empty: a count of 3, a missing count, a missing
  // second comma and an empty reply. An unclear answer thus keeps the group.
  EXPECT_FALSE(ProgmanGroupIsEmpty("\"G\",C:\\G.GRP,3,1"));
  EXPECT_FALSE(ProgmanGroupIsEmpty("\"G\",C:\\G.GRP,"));
  EXPECT_FALSE(ProgmanGroupIsEmpty("\"G\",0"));
  EXPECT_FALSE(ProgmanGroupIsEmpty(""));
}

}  // namespace
}  // namespace cw

namespace cw {
namespace {

// The uninstaller removes the uninstall key after everything else (a killed uninstallation
// stays listed), before its own files; the rollback undoes it in its turn.
TEST(UndoUninstallKey, TheUninstallerRemovesItLastTheRollbackInItsTurn) {
  const int32_t Root = static_cast<int32_t>(0x80000002u);
  const std::string Uninstall = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\MyApp_cw1";
  const std::string Prefix = std::to_string(0x80000002u) + "\\";
  const std::string DeleteA = "DeleteFile C:\\App\\a.exe", DeleteB = "DeleteFile C:\\App\\b.exe";
  const std::string DeleteKey = "RegDeleteKeyTree " + Prefix + Uninstall;
  // The key's record lies between those of the two files. The rollback follows that order: b.exe,
  // key, a.exe. The uninstaller puts the key off: b.exe, a.exe, key. Fresh operations and a fresh
  // log in each round keep the lists apart.
  for (const bool FromUninstaller : {true, false}) {
    test::TFakeUndoOperations Ops;
    // The key must be openable, or the walk would pass over its record and no deletion would be
    // seen in either mode.
    Ops.OpenableKeys = {Prefix + Uninstall};
    TUninstallLog Log(Ops);
    Log.AddEntry(utDeleteInstalledFile, {"C:\\App\\a.exe"}, 0);
    Log.AddEntry(utRegRemoveKeyTree, {Uninstall}, Root);
    Log.AddEntry(utDeleteInstalledFile, {"C:\\App\\b.exe"}, 0);
    // The callback runs in both modes and comes last in both, so the postponed key still goes
    // before the uninstaller's own files. Neither a.exe nor b.exe exists in the fake, which does
    // not spoil the result.
    EXPECT_TRUE(Log.UndoAll(FromUninstaller, [&] { Ops.Calls.push_back("uninstaller files"); }));
    std::vector<std::string> Seen;
    for (const std::string& C : Ops.Calls)
      if (C.starts_with("DeleteFile") || C.starts_with("RegDeleteKeyTree") || C == "uninstaller files") Seen.push_back(C);
    const std::vector<std::string> Expected =
        FromUninstaller ? std::vector<std::string>{DeleteB, DeleteA, DeleteKey, "uninstaller files"}
                        : std::vector<std::string>{DeleteB, DeleteKey, DeleteA, "uninstaller files"};
    EXPECT_EQ(Seen, Expected);
  }
}

}  // namespace
}  // namespace cw
