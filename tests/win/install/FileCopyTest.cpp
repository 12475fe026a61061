// Installing files on a real machine: the replacement rules with real version resources and time
// stamps, files in use, reuse of extracted files, silent retries, records and flags, external
// files, the special file kinds and a cancel during the copy.
// Resource lock: pending_renames
#include "install/win/FileCopy.h"

#include <gtest/gtest.h>

#include <array>

#include "../unit/install/SliceFixtures.h"
#include "EngineTestSupport.h"
#include "base/Exceptions.h"
#include "common/RunState.h"
#include "install/InstallProgress.h"
#include "install/win/SliceFiles.h"
#include "install/win/UndoOperations.h"

namespace cw::test {
namespace {

// Installs single files into a temporary folder through the real engine and checks what is left on
// disk, in the undo log, on the gauge and in the message boxes. A test stores contents with
// AddData, which rewrites the slice file and returns the index that Entry puts into a TFileItem;
// Install then runs that entry and closes the slice. State, Extracted and Progress live as long as
// the test, so later installs see the results of earlier ones. A TBoxAnswerer has to exist before
// an install that shows a box, since the box blocks the installing thread. Shared counters,
// pending renames and the font entry are machine-wide and are removed again by the tests that make
// them.
constexpr uint32_t V1 = 0x00010000, V2 = 0x00020000;
// Counted in units of 100 nanoseconds, like a FILETIME. Windows keeps file stamps in UTC, so a
// test converts this value before it compares it with a file on disk.
constexpr uint64_t SourceTime = 132000000000000000ULL;  // local time of the compressed files

// Plain text without a version resource, so a version that the replacement rules see for this
// source can come only from the location entry that AddData fills in.
const std::string NewContents = "new contents of the file";

struct TRecord {
  uint16_t Typ;
  int32_t Flags;
  // The first four strings of the record. For an installed file D[0] is the destination, D[1] the
  // temporary file that waits for a restart (empty if none), D[2] the font title and D[3] the
  // font's file.
  std::array<std::string, 4> D;
};

class FileCopy : public ::testing::Test {
protected:
  TTestFacts Facts;
  TRunOutcome Outcome;
  TTestChoices Choices;
  TInstallProgress Progress;
  void SetUp() override {
    // SetupData is global. Starting from an empty one makes the first AddData of a test return
    // index 0, which the tests that read FileData[0] count on.
    SetupData = TSetupData{};
    // Has to match the name data-1.bin that WriteSlices gives to the slice.
    SetupData.InstallHeader.SliceBaseName = "data";
    Facts.Start.SetupSourceDir = Dir.File("src");
    Choices.Dir = Dir.File("app");
    CreateDirectoryA(Facts.Start.SetupSourceDir.c_str(), nullptr);
    CreateDirectoryA(Choices.Dir.c_str(), nullptr);
    Facts.Start.FileDataOffset = 0;
    // The range of 1 << 40 is far above the few megabytes a test installs, so the exact positions
    // the tests compare stay well inside it.
    Progress.ResetGauge(int64_t(1) << 40);
  }
  void TearDown() override { SetupData = TSetupData{}; }

  // A file location holding Contents, with an optional version; returns its index.
  int32_t AddData(const std::string& Contents, bool HasVersion = false, uint32_t VersionMS = 0) {
    TFileDataItem L = Builder.AddFile(TBytes(Contents.begin(), Contents.end()));
    L.FileTime = SourceTime;
    if (HasVersion) L.Flags.Include(dlHasVersion);
    // The upper half of the version, with the major number in the high word and the minor in the
    // low one: V1, 0x00010000, is 1.0 and V2, 0x00020000, is 2.0.
    L.VersionHigh = VersionMS;
    SetupData.ItemLists.FileData.push_back(L);
    // The slice is written anew with all contents added so far, so earlier indexes stay usable.
    // WriteFileBytes opens it without sharing and reports no failure, so the extractor must have
    // let go of the slice by then; Install sees to that.
    WriteSlices();
    return static_cast<int32_t>(SetupData.ItemLists.FileData.size() - 1);
  }
  void WriteSlices() {
    // A copy is finished, so that Builder itself can take more contents at the next AddData.
    TSliceBuilder Copy = Builder;
    const auto Slices = Copy.Finish();
    WriteFileBytes(Facts.Start.SetupSourceDir + "\\data-1.bin", Slices[0].data(), Slices[0].size());
  }
  TFileItem Entry(const std::string& Target, int32_t DataIndex) {
    TFileItem E;
    E.TargetName = Target;
    E.DataIndex = DataIndex;
    return E;
  }
  // One file as InstallFiles installs it; the slice it keeps open is closed afterwards, as the
  // step does at its end.
  void Install(const TFileItem& E) {
    // The extractor is reached through a function and not owned by the fixture, so it is pointed
    // at this test's own source folder before each install.
    FileExtractor().LastSliceDir = Facts.Start.SetupSourceDir;
    try {
      // The two empty strings are the source path and the file name, which matter for external
      // files; ExternalFileVersionsDecideToo passes real ones. Extracted is handed to each call,
      // which is what lets a later entry of the same location reuse an installed file.
      InstallOneFile(State, E, "", "", Extracted);
    } catch (...) {
      // An aborted install must release the slice too, or the open file would get in the way of
      // removing the temporary folder.
      FileExtractor().CloseSource();
      throw;
    }
    FileExtractor().CloseSource();
  }
  // The records but those of the temporary-file patterns (TempFilePatterns).
  std::vector<TRecord> Records() { return RecordsWhere(false); }
  // The records that let the uninstaller delete what a killed run left in a destination folder.
  std::vector<TRecord> TempFilePatterns() { return RecordsWhere(true); }
  std::vector<TRecord> RecordsWhere(bool TempPattern) {
    std::vector<TRecord> Result;
    for (const TUndoRecord& R : State.InstallLog.Entries()) {
      std::array<std::string, 10> D;
      DecodeEntryStrings(R, D);
      // The bracket is true for a pattern record such as "...\app\cw-*.tmp" and false for the
      // rest, including a record of the same type for a new folder such as "...\app\sub".
      // Comparing it with TempPattern splits the log into two lists without overlap, each in
      // logging order.
      if ((R.Typ == utDeleteDirOrPattern && D[0].ends_with("\\cw-*.tmp")) == TempPattern)
        Result.push_back({R.Typ, R.ExtraData, {D[0], D[1], D[2], D[3]}});
    }
    return Result;
  }
  std::string App(const std::string& Name) { return Choices.Dir + "\\" + Name; }

  TTempDir Dir;
  // The limit of 1 << 24 is 16 MiB. The largest contents here are 3 << 20 bytes, 3 MiB, so they
  // fit into the first slice, which is the one WriteSlices writes.
  TSliceBuilder Builder{1 << 24};
  // Built from Facts, Outcome, Choices and Progress, which must stay declared above it because
  // members are constructed in the order of their declaration. The tests read Outcome and Progress
  // directly to see what an install did.
  TInstallState State{Win32UndoOperations(), Facts, Outcome, Choices, Progress};
  TExtractedList Extracted;
};

// ---- the replacement rules ----

struct TReplaceCase {
  const char* Name;
  const char* Existing;  // fixture name, or "" for a plain text file
  bool SourceHasVersion;
  uint32_t SourceVersion;
  uint8_t Mode;
  std::vector<TFileFlag> Flags;
  int ExistingTimeOffset;  // 0: the source's time; -1 earlier; +1 later
  std::vector<int> Answers;
  bool Replaced;
  // Compared exactly: a row with 0 also fails when an unexpected box appears, since TBoxAnswerer
  // records and answers that one as well.
  size_t Boxes;
};

TEST_F(FileCopy, ReplacementRulesWithRealVersionsAndTimes) {
  // The version decides first: existing 2.0 against source 1.0 is newer, so the normal mode asks,
  // and Yes means keep. At equal versions the file is skipped even if it is older, unless
  // ffCompareTimeStamp lets the time decide. Without versions on both sides the time is not looked
  // at: a plain file one second later than the source is still replaced.
  const TReplaceCase Cases[] = {
      {"existing newer: asked, Yes keeps it", "cwfix_v2.exe", true, V1, rmNormal, {}, 0, {IDYES}, false, 1},
      {"existing newer: kept quietly", "cwfix_v2.exe", true, V1, rmKeepNewerQuietly, {}, 0, {}, false, 0},
      {"source without version: existing counts as newer", "cwfix_v1.exe", false, 0, rmKeepNewerQuietly, {}, 0, {}, false, 0},
      {"existing older: replaced", "cwfix_v1.exe", true, V2, rmNormal, {}, 0, {}, true, 0},
      {"always: replaced without comparing", "cwfix_v2.exe", true, V1, rmAlways, {}, 0, {}, true, 0},
      {"same version: skipped", "cwfix_v1.exe", true, V1, rmNormal, {}, -1, {}, false, 0},
      {"same version and time: skipped without a question", "cwfix_v1.exe", true, V1, rmNormal, {ffCompareTimeStamp}, 0, {}, false, 0},
      {"same version, existing earlier: replaced", "cwfix_v1.exe", true, V1, rmNormal, {ffCompareTimeStamp}, -1, {}, true, 0},
      {"same version, existing later: quietly kept", "cwfix_v1.exe", true, V1, rmKeepNewerQuietly, {ffCompareTimeStamp}, 1, {}, false, 0},
      {"no versions at all: replaced", "", false, 0, rmNormal, {}, 1, {}, true, 0},
      {"only if missing: kept", "", false, 0, rmOnlyIfMissing, {}, 0, {}, false, 0},
      {"confirmation answered No: kept", "", false, 0, rmNormal, {ffConfirmOverwrite}, 0, {IDNO}, false, 1},
  };
  for (const TReplaceCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // The pointer difference is the row's index, giving case0.exe to case11.exe, so what one row
    // leaves behind is not the existing file of another.
    const std::string Dest = App(std::string("case") + std::to_string(&C - Cases) + ".exe");
    if (*C.Existing)
      CopyFixture(C.Existing, Dest);
    else
      WriteFileBytes(Dest, "old", 3);
    // Taken before the install, so that a kept file is compared with its full former contents, for
    // a fixture binary as well as for the short text.
    const std::string Before = ReadFileText(Dest);
    FILETIME LocalSource{static_cast<DWORD>(SourceTime), static_cast<DWORD>(SourceTime >> 32)}, Utc;
    // The location holds local time and the disk UTC; converting here makes an offset of 0 mean
    // exactly equal stamps.
    LocalFileTimeToFileTime(&LocalSource, &Utc);
    const uint64_t SourceUtc = uint64_t(Utc.dwHighDateTime) << 32 | Utc.dwLowDateTime;
    // One second is 10000000 units. An offset of -1 becomes a huge unsigned number whose addition
    // wraps around, which gives SourceUtc minus one second.
    SetLastWriteTime(Dest, SourceUtc + static_cast<int64_t>(C.ExistingTimeOffset) * 10000000);

    // Each row adds a location of its own, with the row's version, so a row cannot be served by a
    // file that an earlier one installed from the same location.
    TFileItem E = Entry(Dest, AddData(NewContents, C.SourceHasVersion, C.SourceVersion));
    E.ReplaceMode = C.Mode;
    for (TFileFlag F : C.Flags) E.Options.Include(F);
    TBoxAnswerer Answers(C.Answers);
    Install(E);
    EXPECT_EQ(C.Replaced ? NewContents : Before, ReadFileText(Dest));
    EXPECT_EQ(C.Boxes, Answers.Count());
    if (C.Replaced) {
      EXPECT_EQ(SourceUtc, LastWriteTime(Dest));
    }
  }
}

TEST_F(FileCopy, ReadOnlyFilesAreAskedAboutOrClearedQuietly) {
  WriteFileBytes(App("ro1.txt"), "old", 3);
  WriteFileBytes(App("ro2.txt"), "old", 3);
  SetFileAttributesA(App("ro1.txt").c_str(), FILE_ATTRIBUTE_READONLY);
  SetFileAttributesA(App("ro2.txt").c_str(), FILE_ATTRIBUTE_READONLY);
  {
    // Ignore gives up this file and lets the install return normally, leaving the old contents in
    // place.
    TBoxAnswerer Answers({IDIGNORE});
    Install(Entry(App("ro1.txt"), AddData(NewContents)));
    ASSERT_EQ(1u, Answers.Count());
    EXPECT_TRUE(Contains(Answers.Boxes()[0], App("ro1.txt") + "\r\n\r\nmsgExistingFileReadOnly"));
    EXPECT_EQ("old", ReadFileText(App("ro1.txt")));
  }
  TFileItem E = Entry(App("ro2.txt"), AddData(NewContents));
  E.Options.Include(ffOverwriteReadOnly);
  // Hidden is asked for to show that the new file gets the entry's attributes and does not keep
  // the read-only one of the file it replaced.
  E.Attributes = FILE_ATTRIBUTE_HIDDEN;
  Install(E);
  EXPECT_EQ(NewContents, ReadFileText(App("ro2.txt")));
  const DWORD Attributes = GetFileAttributesA(App("ro2.txt").c_str());
  EXPECT_FALSE(Attributes & FILE_ATTRIBUTE_READONLY);
  EXPECT_TRUE(Attributes & FILE_ATTRIBUTE_HIDDEN);
  // Windows refuses to delete a read-only file, so the attribute is cleared before the temporary
  // folder is cleaned up.
  SetFileAttributesA(App("ro1.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(FileCopy, MissingTargetWithOnlyIfTargetExistsIsNotCreated) {
  TFileItem E = Entry(App("absent.txt"), AddData(NewContents));
  E.Options.Include(ffOnlyIfTargetExists);
  Install(E);
  EXPECT_FALSE(Exists(App("absent.txt")));
  EXPECT_TRUE(Records().size() == 0);
}

// The shared counter of a file as "<type>:<count>"; the value is removed.
std::string TakeSharedCount(const std::string& File) {
  TRegKey K;
  RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs", 0,
                KEY_QUERY_VALUE | KEY_SET_VALUE, K.Receive());
  // Type stays 0 when the value does not exist, so a missing counter comes back as "0:0". A
  // counter of the right kind starts with 4, which is REG_DWORD.
  DWORD Type = 0, Value = 0, Size = 4;
  RegQueryValueExA(K.Get(), File.c_str(), nullptr, &Type, reinterpret_cast<BYTE*>(&Value), &Size);
  RegDeleteValueA(K.Get(), File.c_str());
  return std::to_string(Type) + ":" + std::to_string(Value);
}

// A skipped file still advances the gauge by its full size, has its registration queued and
// its shared counter incremented.
TEST_F(FileCopy, SkippedFileStillCountsRegistersAndShares) {
  CopyFixture("cwfix_v1.exe", App("same.exe"));
  // The fixture and the location both have version 1.0, so the default rules skip the file without
  // a question.
  TFileItem E = Entry(App("same.exe"), AddData(NewContents, true, V1));
  E.Options.Include(ffRegisterServer);
  E.Options.Include(ffShared);
  Install(E);
  EXPECT_EQ(SetupData.ItemLists.FileData[0].CompressedSize, Progress.Gauge().Position);
  ASSERT_EQ(1u, State.PendingRegistrations.size());
  EXPECT_EQ(App("same.exe"), State.PendingRegistrations[0].Filename);
  // The file was there before without a counter, so the existing copy counts as one user and this
  // install as the second. A newly created shared file gives "4:1" instead, as in
  // RecordsAndFlagsOfInstalledFiles.
  EXPECT_EQ("4:2", TakeSharedCount(App("same.exe")));
  const auto R = Records();
  ASSERT_EQ(1u, R.size());
  EXPECT_EQ(utDeleteInstalledFile, R[0].Typ);
  // The flags are compared as a whole: ExistedBefore is not among them although the file was
  // already there.
  EXPECT_EQ(DeleteFileFlag::SharedFile | DeleteFileFlag::ComServer, R[0].Flags);
}

// ---- files in use ----

TEST_F(FileCopy, LockedFileIsReplacedAtTheNextRestart) {
  WriteFileBytes(App("locked.dll"), "old", 3);
  TFileItem E = Entry(App("locked.dll"), AddData(NewContents));
  E.Options.Include(ffRestartReplace);
  E.FontTitle = "Cobaltwise Test Font";
  {
    // A share mode of 0 denies others every access, so the engine cannot replace the file while
    // Lock lives. The block ends before the checks because ReadFileText could not open the file
    // either.
    TFileHandle Lock(CreateFileA(App("locked.dll").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(Lock.Valid());
    Install(E);
  }
  EXPECT_TRUE(Outcome.RestartNeeded);
  EXPECT_EQ("old", ReadFileText(App("locked.dll")));
  const auto R = Records();
  ASSERT_EQ(1u, R.size());
  const std::string Temp = R[0].D[1];
  EXPECT_EQ(App("locked.dll"), R[0].D[0]);
  // The temporary file must lie in the destination's own folder: a move delayed until the restart
  // cannot go to another volume.
  EXPECT_EQ(Choices.Dir + "\\", Temp.substr(0, Choices.Dir.size() + 1));
  EXPECT_EQ(NewContents, ReadFileText(Temp));
  EXPECT_TRUE(PendingRenameListed(Temp, App("locked.dll")));
  ForgetPendingRenames(Dir.Path);
  // The font is registered, but not loaded now.
  EXPECT_EQ("Cobaltwise Test Font", R[0].D[2]);
  EXPECT_EQ(App("locked.dll"), R[0].D[3]);
  EXPECT_EQ(DeleteFileFlag::ExistedBefore | DeleteFileFlag::Font, R[0].Flags);
  char Value[MAX_PATH] = "";
  GetProfileStringA("Fonts", "Cobaltwise Test Font", "", Value, sizeof Value);
  EXPECT_EQ(App("locked.dll"), std::string(Value));
  // A null string deletes the entry, so the test font does not stay registered on the machine.
  WriteProfileStringA("Fonts", "Cobaltwise Test Font", nullptr);
}

TEST_F(FileCopy, LockedFileWithoutRestartReplaceIsAnErrorOfThatFile) {
  WriteFileBytes(App("locked.dll"), "old", 3);
  // Held until the end of the test, so trying again could not succeed; the Ignore below is what
  // ends the install of this file.
  TFileHandle Lock(CreateFileA(App("locked.dll").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  TBoxAnswerer Answers({IDIGNORE});
  Install(Entry(App("locked.dll"), AddData(NewContents)));
  ASSERT_EQ(1u, Answers.Count());
  EXPECT_TRUE(Contains(Answers.Boxes()[0], App("locked.dll") + "\r\n\r\nmsgErrorReplacingExistingFile"));
  EXPECT_TRUE(Contains(Answers.Boxes()[0], "msgFileAbortRetryIgnore"));
  EXPECT_FALSE(Outcome.RestartNeeded);
  // The temporary file is gone and nothing was logged.
  WIN32_FIND_DATAA Found;
  EXPECT_FALSE(TFindHandle(FindFirstFileA(App("cw-*.tmp").c_str(), &Found)).Valid());
  EXPECT_TRUE(Records().empty());
}

TEST_F(FileCopy, SilentModeRetriesTwentyTimesBeforeAsking) {
  SetupData.InstallHeader.QuietLevel = qlSilent;
  // A plain file takes the name of the folder that is needed, so creating the folder fails in the
  // same way at each attempt.
  WriteFileBytes(App("blocker"), "a file where a folder should be", 31);
  TBoxAnswerer Answers({IDIGNORE});
  const DWORD Start = GetTickCount();
  Install(Entry(App("blocker\\file.txt"), AddData(NewContents)));
  const DWORD Elapsed = GetTickCount() - Start;
  ASSERT_EQ(1u, Answers.Count());
  // Twenty retries with a wait of 250 ms each take at least 5000 ms. The unsigned difference of
  // the tick counts stays right even if the counter wraps in between.
  EXPECT_GE(Elapsed, 20u * 250u);
  // The first line is a message used without arguments, so its placeholders remain; the second
  // gives the cause and names the folder.
  EXPECT_TRUE(Contains(Answers.Boxes()[0], "msgErrorCreatingTemp[%1|%2|%3]\r\n"));
  EXPECT_TRUE(Contains(Answers.Boxes()[0], "msgErrorCreatingDir[" + App("blocker")));
  // Given up: the gauge still moves on by the file's size.
  EXPECT_EQ(SetupData.ItemLists.FileData[0].CompressedSize, Progress.Gauge().Position);
}

// ---- shared locations ----

TEST_F(FileCopy, SecondEntryOfALocationCopiesTheInstalledFile) {
  const int32_t Data = AddData(NewContents);
  Install(Entry(App("first.txt"), Data));
  // Without the slice the next entries can only copy the first one's file.
  const std::string Slice = Facts.Start.SetupSourceDir + "\\data-1.bin";
  // Possible because Install has closed the slice.
  MoveFileA(Slice.c_str(), (Slice + ".away").c_str());
  Install(Entry(App("second.txt"), Data));
  EXPECT_EQ(NewContents, ReadFileText(App("second.txt")));
  // Once that file is gone, the data is decompressed again.
  MoveFileA((Slice + ".away").c_str(), Slice.c_str());
  DeleteFileA(App("second.txt").c_str());
  // With both installed copies gone, the slice that was just moved back is the one source left for
  // the third entry.
  DeleteFileA(App("first.txt").c_str());
  Install(Entry(App("third.txt"), Data));
  EXPECT_EQ(NewContents, ReadFileText(App("third.txt")));
}

// ---- records ----

TEST_F(FileCopy, RecordsAndFlagsOfInstalledFiles) {
  WriteFileBytes(App("existing.txt"), "old", 3);
  const int32_t Data = AddData(NewContents);
  TFileItem Fresh = Entry(App("sub\\fresh.dll"), Data);
  Fresh.Options.Include(ffRegisterServer);
  Fresh.Options.Include(ffRegisterTypeLib);
  TFileItem Existing = Entry(App("existing.txt"), Data);
  TFileItem Never = Entry(App("never.txt"), Data);
  Never.Options.Include(ffNeverUninstall);
  TFileItem SharedKept = Entry(App("sharedkept.dll"), Data);
  SharedKept.Options.Include(ffShared);
  SharedKept.Options.Include(ffNeverUninstall);
  TFileItem AtEnd = Entry(App("atend.txt"), Data);
  AtEnd.Options.Include(ffDeleteAtEnd);
  // The order of this list fixes the order of the records checked below.
  for (const TFileItem* E : {&Fresh, &Existing, &Never, &SharedKept, &AtEnd}) Install(*E);

  const auto R = Records();
  // Five entries give five records by coincidence: the new folder sub adds one, and never.txt,
  // with ffNeverUninstall alone, has none.
  ASSERT_EQ(5u, R.size());
  EXPECT_EQ(utDeleteDirOrPattern, R[0].Typ);  // the destination's new folder
  EXPECT_EQ(App("sub"), R[0].D[0]);
  EXPECT_EQ(DeleteDirFlag::IsDir, R[0].Flags);
  EXPECT_EQ(utDeleteInstalledFile, R[1].Typ);
  EXPECT_EQ(App("sub\\fresh.dll"), R[1].D[0]);
  EXPECT_EQ("", R[1].D[1]);
  EXPECT_EQ(DeleteFileFlag::ComServer | DeleteFileFlag::TypeLib, R[1].Flags);
  EXPECT_EQ(App("existing.txt"), R[2].D[0]);
  EXPECT_EQ(DeleteFileFlag::ExistedBefore, R[2].Flags);
  // Shared but never uninstalled: the uninstaller has only to give back the count, so the record
  // is of another type than that of a file to delete.
  EXPECT_EQ(utReleaseSharedFile, R[3].Typ);
  EXPECT_EQ(App("sharedkept.dll"), R[3].D[0]);
  EXPECT_EQ(App("atend.txt"), R[4].D[0]);
  EXPECT_EQ(std::vector<std::string>{App("atend.txt")}, Outcome.FilesToDeleteAtEnd);
  // Each destination folder once, for the uninstaller only (the rollback deletes its own).
  const auto Patterns = TempFilePatterns();
  // Four of the five entries go to the same folder, which is listed once. The order is that of
  // first use: sub from Fresh, then the application folder from Existing.
  ASSERT_EQ(2u, Patterns.size());
  EXPECT_EQ(App("sub\\cw-*.tmp"), Patterns[0].D[0]);
  EXPECT_EQ(App("cw-*.tmp"), Patterns[1].D[0]);
  EXPECT_EQ(DeleteDirFlag::UninstallOnly | DeleteDirFlag::DeleteFiles, Patterns[1].Flags);
  // One registration, as a type library.
  ASSERT_EQ(1u, State.PendingRegistrations.size());
  EXPECT_TRUE(State.PendingRegistrations[0].TypeLib);
  EXPECT_EQ(NewContents, ReadFileText(App("never.txt")));
  EXPECT_EQ("4:1", TakeSharedCount(App("sharedkept.dll")));
}

TEST_F(FileCopy, UninstallerAndRegistrationProgramKinds) {
  const int32_t Data = AddData(NewContents);
  // The target is empty because the name for this kind comes from State.UninstallerExePath.
  TFileItem Uninstaller = Entry("", Data);
  Uninstaller.FileKind = fkUninstallerExe;
  // A setup that is not uninstallable has no uninstaller files: the entry is skipped.
  Install(Uninstaller);
  EXPECT_EQ(uxNotInstalled, State.UninstallExeStatus);
  SetupData.InstallHeader.Options.Include(hfUninstallable);
  State.UninstallerExePath = App("unins000.exe");
  Install(Uninstaller);
  EXPECT_EQ(uxCreated, State.UninstallExeStatus);
  EXPECT_EQ(NewContents, ReadFileText(App("unins000.exe")));
  // An existing uninstaller stays; the new one waits in a temporary file.
  Install(Uninstaller);
  EXPECT_EQ(uxReplaced, State.UninstallExeStatus);
  EXPECT_EQ(NewContents, ReadFileText(State.UninstallExeTempFilename));
  // None of the three calls logged anything; what became of the uninstaller is told by
  // UninstallExeStatus and UninstallExeTempFilename.
  EXPECT_TRUE(Records().empty());

  TFileItem Registrar = Entry("", Data);
  Registrar.FileKind = fkRegistrarExe;
  Install(Registrar);  // no registrations pending: nothing at all
  EXPECT_TRUE(State.RegistrarExeName.empty());
  const std::string SavedWindowsDir = Facts.Dirs.WindowsDir;
  // The registration program goes into the Windows folder, so a folder of the test stands in for
  // the real one during this install.
  Facts.Dirs.WindowsDir = Dir.File("windows");
  CreateDirectoryA(Facts.Dirs.WindowsDir.c_str(), nullptr);
  State.PendingRegistrations.push_back({App("x.dll"), false, false});
  Outcome.RestartNeeded = true;
  Install(Registrar);
  const std::string Name = State.RegistrarExeName;
  Facts.Dirs.WindowsDir = SavedWindowsDir;
  EXPECT_EQ(Dir.File("windows") + "\\", Name.substr(0, Dir.File("windows").size() + 1));
  EXPECT_EQ(NewContents, ReadFileText(Name));
  const auto R = Records();
  ASSERT_EQ(1u, R.size());
  EXPECT_EQ(Name, R[0].D[0]);
  EXPECT_EQ(0, R[0].Flags);  // its name was reserved by this run: it did not exist before
}

// ---- external files ----

TEST_F(FileCopy, ExternalFilesByPattern) {
  const std::string Ext = Dir.File("ext");
  CreateDirectoryA(Ext.c_str(), nullptr);
  WriteFileBytes(Ext + "\\a.txt", "A", 1);
  WriteFileBytes(Ext + "\\b.txt", "B", 1);
  WriteFileBytes(Ext + "\\c.log", "C", 1);
  // A folder whose name matches *.txt, to show that the pattern picks up files only.
  CreateDirectoryA((Ext + "\\d.txt").c_str(), nullptr);

  auto External = [&](const std::string& Source, const std::string& Target) {
    TFileItem E;
    E.SourceName = Source;
    E.TargetName = Target;
    // Deliberately different from the real size of one byte, so that the gauge check at the end
    // can tell the two apart.
    E.ExternalFileSize = 10;
    return E;
  };
  // Without ffCustomTargetName the last part of the target gives way to the name of the file
  // found, so "ignored" turns into a.txt and b.txt. The last two entries both match nothing and
  // differ in ffSkipMissingSource, set below on the first of them, so one box is expected.
  SetupData.ItemLists.Files = {External(Ext + "\\*.txt", "{app}\\ext\\ignored"),
                               External(Ext + "\\c.log", "{app}\\ext\\renamed.log"),
                               External(Ext + "\\none*.dat", "{app}\\x"), External(Ext + "\\none*.dat", "{app}\\y")};
  SetupData.ItemLists.Files[1].Options.Include(ffCustomTargetName);
  SetupData.ItemLists.Files[2].Options.Include(ffSkipMissingSource);
  TBoxAnswerer Answers({IDIGNORE});
  InstallFiles(State);
  EXPECT_EQ("A", ReadFileText(App("ext\\a.txt")));
  EXPECT_EQ("B", ReadFileText(App("ext\\b.txt")));
  EXPECT_FALSE(Exists(App("ext\\d.txt")));
  EXPECT_EQ("C", ReadFileText(App("ext\\renamed.log")));
  ASSERT_EQ(1u, Answers.Count());
  EXPECT_TRUE(Contains(Answers.Boxes()[0], "msgErrorReadingSource[%1|%2|%3]\r\nmsgSourceDoesntExist[" + Ext + "\\none*.dat"));
  // A copied file moves the gauge by the bytes read.
  EXPECT_EQ(3, Progress.Gauge().Position);
}

TEST_F(FileCopy, ExternalFileVersionsDecideToo) {
  CopyFixture("cwfix_v1.exe", App("tool.exe"));
  CopyFixture("cwfix_v2.exe", Dir.File("tool2.exe"));
  TFileItem E;
  E.SourceName = Dir.File("tool2.exe");
  E.TargetName = App("tool.exe");
  E.Options.Include(ffCustomTargetName);
  // An external file needs no slice, so the engine is called directly, with the path of the source
  // found and the target's file name. Both versions are read from real resources here: 2.0
  // replaces 1.0.
  InstallOneFile(State, E, Dir.File("tool2.exe"), "tool.exe", Extracted);
  EXPECT_EQ(ReadFileText(Fixture("cwfix_v2.exe")), ReadFileText(App("tool.exe")));
  // And back: the v1 file does not replace the newer one.
  CopyFixture("cwfix_v1.exe", Dir.File("tool1.exe"));
  E.ReplaceMode = rmKeepNewerQuietly;
  InstallOneFile(State, E, Dir.File("tool1.exe"), "tool.exe", Extracted);
  EXPECT_EQ(ReadFileText(Fixture("cwfix_v2.exe")), ReadFileText(App("tool.exe")));
}

// ---- directories ----

TEST_F(FileCopy, ADirectoryRemovedBetweenTwoFilesIsMadeAgain) {
  // A script may remove a directory that a file went to before; the next file there makes it
  // again instead of failing.
  Install(Entry(App("sub\\a.txt"), AddData("first")));
  ASSERT_TRUE(DeleteFileA(App("sub\\a.txt").c_str()));
  // Succeeds only on an empty folder, so the file has to go first, and a forgotten temporary file
  // would make this fail.
  ASSERT_TRUE(RemoveDirectoryA(App("sub").c_str()));
  Install(Entry(App("sub\\b.txt"), AddData("second")));
  EXPECT_EQ("second", ReadFileText(App("sub\\b.txt")));
}

// ---- cancel ----

TEST_F(FileCopy, CancelDuringTheCopyLeavesNoTemporaryFile) {
  const TBytes Big = PatternBytes(3 << 20, 9);  // hardly compressible: many blocks to read
  TFileItem E = Entry(App("big.bin"), AddData(std::string(Big.begin(), Big.end())));
  int Pumps = 0;
  // An interval of zero lets the pump run at every chance, so the cancel does not depend on the
  // speed of the machine.
  Progress.PumpInterval = std::chrono::milliseconds(0);
  Progress.SetMessagePump([&] {
    // Waiting for the second call lets the work get past its first pump before it is cancelled.
    if (++Pumps == 2) Progress.RequestCancel();
  });
  // The cancel arrives as EAbort, which Install passes on after closing the slice.
  EXPECT_THROW(Install(E), EAbort);
  EXPECT_FALSE(Exists(App("big.bin")));
  WIN32_FIND_DATAA Found;
  EXPECT_FALSE(TFindHandle(FindFirstFileA(App("cw-*.tmp").c_str(), &Found)).Valid());
}

}  // namespace
}  // namespace cw::test
