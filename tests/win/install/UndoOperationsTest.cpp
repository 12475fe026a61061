// The uninstall log against the real machine: its data file through Win32 files with their
// sharing rules, and a rollback and an uninstall of files, directories, INI and registry entries.
#include "install/win/UndoOperations.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include "base/Exceptions.h"
#include "common/RunState.h"
#include "common/TestSupport.h"
#include "common/win/IniFiles.h"
#include "common/win/Win32File.h"
#include "common/win/WindowsVersion.h"
#include "install/UninstallLog.h"
#include "install/UninstallLogFile.h"

namespace cw {
namespace {

using test::TTempDir;
using test::TTestKey;

// The root key in the form an entry's extra data holds it: HKEY_CURRENT_USER is 0x80000001, which
// becomes the negative number -2147483647 in 32 signed bits.
constexpr int32_t HKCU = static_cast<int32_t>(0x80000001);

// Errors are kept for the test instead of being shown in a box nobody would close.
class TQuietLog : public TSetupUninstallLog {
public:
  using TSetupUninstallLog::TSetupUninstallLog;
  // Filled by ReportUndoError in the order the errors occur. A test that expects a clean undo
  // checks that it is empty as well as the result of UndoAll.
  std::vector<std::string> Errors;
  void ReportUndoError(const std::exception& E) override { Errors.push_back(E.what()); }
};

class UndoOperations : public ::testing::Test {
protected:
  void SetUp() override { DetectWindowsVersion(); }

  // A failure of any kind to open the key reads as absence, so a key that exists but refuses
  // KEY_QUERY_VALUE would also give false.
  bool KeyExists(const std::string& Subkey) {
    TRegKey K;
    return RegOpenKeyExA(HKEY_CURRENT_USER, Subkey.c_str(), 0, KEY_QUERY_VALUE, K.Receive()) == ERROR_SUCCESS;
  }
  bool ValueExists(const std::string& Subkey, const std::string& Value) {
    TRegKey K;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, Subkey.c_str(), 0, KEY_QUERY_VALUE, K.Receive()) != ERROR_SUCCESS)
      return false;
    // Neither the type nor the data is asked for, so the call succeeds for a value of any type and
    // size.
    return RegQueryValueExA(K.Get(), Value.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
  }

  // Declared before Log, so the directory outlives the log when the fixture is destroyed.
  TTempDir Temp;
  TQuietLog Log{Win32UndoOperations()};
};

TEST_F(UndoOperations, DataFileIsWrittenAppendedAndCheckedWithItsSharingRules) {
  const std::string Dat = Temp.File("unins000.dat");
  Log.ProductIdent = "CwUndoTest";
  Log.AddEntry(utInstallBegin, {"pc", "user", "", ""}, 0);
  Log.WriteToFile(Dat, false, false);
  EXPECT_TRUE(Log.CanAppendTo(Dat, "CwUndoTest"));
  // The product identity is compared with its case, so the same letters in lower case count as
  // another product.
  EXPECT_FALSE(Log.CanAppendTo(Dat, "cwundotest"));
  // A missing file is an ordinary "no", not an exception.
  EXPECT_FALSE(Log.CanAppendTo(Temp.File("none.dat"), "CwUndoTest"));

  // WriteToFile leaves the entries in the log. The first write put 1 record in the file; now the
  // log holds 2 and appends both, which gives the 3 records expected below.
  Log.AddEntry(utInstallEnd, {""}, 0);
  Log.WriteToFile(Dat, true, false);
  {
    // The inner block matters: this stream denies writing to others, so it has to be closed before
    // the writer below can open the file.
    TWin32FileStream File(Dat, TWin32FileStream::TMode::fmOpenReadDenyWrite);
    TUninstallData Data = ReadUninstallData(File, Dat);
    EXPECT_EQ(Data.Header.NumRecs(), 3);
  }

  // Someone writing the file: it is neither appended to nor checked.
  TFileHandle Writer(CreateFileA(Dat.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(Writer);
  // The writer itself shares both reading and writing, so these two refusals come from the sharing
  // the log asks for when it opens the file.
  EXPECT_FALSE(Log.CanAppendTo(Dat, "CwUndoTest"));
  EXPECT_THROW(Log.WriteToFile(Dat, true, false), EInOutError);
}

// What the installation made goes; what was there before stays.
TEST_F(UndoOperations, RollbackRemovesWhatTheInstallationMade) {
  TTestKey Key;
  const std::string App = Temp.File("App");
  const std::string Ini = Temp.File("app.ini");
  CreateDirectoryA(App.c_str(), nullptr);
  CreateDirectoryA((App + "\\Sub").c_str(), nullptr);
  Temp.Write("App\\Sub\\new.txt", "new");
  // Windows refuses to delete a read-only file, so the undo has to clear the attribute first; the
  // entry for this file carries no hint about it.
  SetFileAttributesA((App + "\\Sub\\new.txt").c_str(), FILE_ATTRIBUTE_READONLY);
  Temp.Write("App\\Sub\\Help.hlp", "help");
  // This index file gets no entry of its own. It must go together with Help.hlp, or Sub would not
  // be empty and both Sub and App would stay.
  Temp.Write("App\\Sub\\Help.GID", "index");
  Temp.Write("old.txt", "old");
  SetIniString("Options", "Size", "1", Ini);
  SetIniString("Kept", "Other", "1", Ini);
  Key.SetString("Path", "C:\\App");
  Key.SetString("Mine", "x");
  for (const char* Sub : {"\\Empty", "\\Tree\\Deep"}) {
    // The handle is closed at the end of each pass, so no open key is left in the way of the undo.
    // Creating "\\Tree\\Deep" also creates "\\Tree", the key named in the log.
    TRegKey Made;
    RegCreateKeyA(HKEY_CURRENT_USER, (Key.Name + Sub).c_str(), Made.Receive());
  }

  // Directories are logged before their contents because the entries are undone from the last to
  // the first: the files go, then Sub, then App. These entries remove a directory only when it is
  // empty by then.
  Log.AddEntry(utDeleteDirOrPattern, {App}, DeleteDirFlag::IsDir);
  Log.AddEntry(utDeleteDirOrPattern, {App + "\\Sub"}, DeleteDirFlag::IsDir | DeleteDirFlag::NotifyShell);
  Log.AddEntry(utDeleteInstalledFile, {App + "\\Sub\\new.txt"}, DeleteFileFlag::NotifyShell);
  Log.AddEntry(utDeleteInstalledFile, {App + "\\Sub\\Help.hlp"}, 0);
  // The flag turns this entry into a no-op for the file: old.txt was there before the installation
  // and has to survive the rollback.
  Log.AddEntry(utDeleteInstalledFile, {Temp.File("old.txt")}, DeleteFileFlag::ExistedBefore);
  Log.AddEntry(utIniRemoveKey, {Ini, "Options", "Size"}, 0);
  Log.AddEntry(utIniRemoveSection, {Ini, "Options"}, IniSectionFlag::OnlyIfEmpty);
  // This section still holds the key Other, which no entry removes, so the condition is not met
  // and the section stays.
  Log.AddEntry(utIniRemoveSection, {Ini, "Kept"}, IniSectionFlag::OnlyIfEmpty);
  Log.AddEntry(utRegRemoveValue, {Key.Name, "Mine"}, HKCU);
  Log.AddEntry(utRegEmptyValue, {Key.Name, "Path"}, HKCU);
  Log.AddEntry(utRegRemoveEmptyKey, {Key.Name + "\\Empty"}, HKCU);
  Log.AddEntry(utRegRemoveKeyTree, {Key.Name + "\\Tree"}, HKCU);
  // A key that does not exist is no failure: the result stays true and no error is reported.
  Log.AddEntry(utRegRemoveKeyTree, {Key.Name + "\\NeverMade"}, HKCU);
  // A rollback passes over programs to run. If it tried this one, the missing file would make the
  // result false, as ProgramThatCannotStartCountsAsFailure shows for UndoAll(true).
  Log.AddEntry(utRunProgram, {"C:\\does\\not\\exist.exe", "", "", ""}, 0);

  EXPECT_TRUE(Log.UndoAll(false));
  EXPECT_FALSE(FileOrDirExists(App));
  EXPECT_TRUE(FileOrDirExists(Temp.File("old.txt")));
  EXPECT_FALSE(IniKeyExists("Options", "Size", Ini));
  EXPECT_TRUE(IniKeyExists("Kept", "Other", Ini));
  EXPECT_FALSE(ValueExists(Key.Name, "Mine"));
  // Preset to another text, so that a failed read cannot pass for an emptied value. The entry
  // utRegEmptyValue keeps the value and takes away its data.
  std::string Path = "unchanged";
  RegQueryStringValue(Key.Get(), "Path", Path);
  EXPECT_EQ(Path, "");
  EXPECT_FALSE(KeyExists(Key.Name + "\\Empty"));
  EXPECT_FALSE(KeyExists(Key.Name + "\\Tree"));
  // The undo uses the log up: the entries are gone afterwards, so a second UndoAll would have
  // nothing to repeat.
  EXPECT_EQ(Log.Count(), 0);
  EXPECT_TRUE(Log.Errors.empty());
}

TEST_F(UndoOperations, FileInUseMakesTheResultFalseButTheRestIsUndone) {
  Temp.Write("busy.dll", "x");
  Temp.Write("free.txt", "y");
  // The holder does not share deletion, so deleting busy.dll fails with a sharing violation for as
  // long as this handle is open.
  TFileHandle Holder(CreateFileA(Temp.File("busy.dll").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                 OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(Holder);
  Log.AddEntry(utDeleteInstalledFile, {Temp.File("free.txt")}, 0);
  // Logged last and therefore undone first: free.txt comes after the failure, which shows that the
  // undo carries on past it and reports it just in the result.
  Log.AddEntry(utDeleteInstalledFile, {Temp.File("busy.dll")}, 0);
  EXPECT_FALSE(Log.UndoAll(false));
  EXPECT_TRUE(FileOrDirExists(Temp.File("busy.dll")));
  EXPECT_FALSE(FileOrDirExists(Temp.File("free.txt")));
}

// The uninstaller's side: delete entries with wildcards and whole trees, and the programs to run.
TEST_F(UndoOperations, UninstallerDeletesTreesAndRunsItsPrograms) {
  const std::string Data = Temp.File("Data");
  CreateDirectoryA(Data.c_str(), nullptr);
  CreateDirectoryA((Data + "\\Cache").c_str(), nullptr);
  Temp.Write("Data\\Cache\\c.bin", "c");
  Temp.Write("Data\\user.cfg", "u");
  // A read-only file inside the tree must not stop the deletion of the tree.
  SetFileAttributesA((Data + "\\user.cfg").c_str(), FILE_ATTRIBUTE_READONLY);
  Temp.Write("a.log", "1");
  Temp.Write("b.log", "2");
  Temp.Write("keep.txt", "3");
  const std::string Marker = Temp.File("ran.txt");
  const std::string Cmd = GetSystemDir() + "\\cmd.exe";

  // The flags work together: DeleteFiles and DeleteSubdirs empty the directory, including Cache,
  // and IsDir then removes the directory itself.
  Log.AddEntry(utDeleteDirOrPattern, {Data}, DeleteDirFlag::IsDir | DeleteDirFlag::DeleteFiles |
                                                 DeleteDirFlag::DeleteSubdirs | DeleteDirFlag::UninstallOnly);
  // Without IsDir the string is a pattern for files. The directory that holds them stays, and so
  // does keep.txt, which does not match.
  Log.AddEntry(utDeleteDirOrPattern, {Temp.File("*.log")}, DeleteDirFlag::DeleteFiles | DeleteDirFlag::UninstallOnly);
  // The marker is looked for as soon as UndoAll returns, so the undo has to wait for cmd.exe to
  // end. The inner quotes allow for a temporary path with spaces.
  Log.AddEntry(utRunProgram, {Cmd, "/c echo done>\"" + Marker + "\"", Temp.Path, ""}, 0);

  EXPECT_TRUE(Log.UndoAll(true));
  EXPECT_TRUE(FileOrDirExists(Marker));
  EXPECT_FALSE(FileOrDirExists(Data));
  EXPECT_FALSE(FileOrDirExists(Temp.File("a.log")));
  EXPECT_FALSE(FileOrDirExists(Temp.File("b.log")));
  EXPECT_TRUE(FileOrDirExists(Temp.File("keep.txt")));
}

TEST_F(UndoOperations, ProgramThatCannotStartCountsAsFailure) {
  Log.AddEntry(utRunProgram, {Temp.File("missing.exe"), "", "", ""}, 0);
  EXPECT_FALSE(Log.UndoAll(true));
}

// A shared file goes only with its last user; the counter itself lives in HKLM\SharedDLLs.
TEST_F(UndoOperations, SharedFileGoesWithItsLastCounter) {
  const char* SharedKey = "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
  TRegKey Key;
  // Full access under HKEY_LOCAL_MACHINE needs administrator rights; without them the test ends
  // here, before it has logged anything.
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, SharedKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, Key.Receive(),
                            nullptr),
            ERROR_SUCCESS);
  // The name of a value is the full path of the shared file, and its data is the number of users
  // as a DWORD.
  auto SetCount = [&](const std::string& File, DWORD Count) {
    RegSetValueExA(Key.Get(), File.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&Count), sizeof Count);
  };
  const std::string Last = Temp.File("last.dll"), Used = Temp.File("used.dll");
  Temp.Write("last.dll", "1");
  Temp.Write("used.dll", "2");
  SetCount(Last, 1);
  SetCount(Used, 2);
  // The counter goes from 1 to 0, so both the file and its value are removed. For the next entry
  // it goes from 2 to 1, so the file stays and the lower number is written back.
  Log.AddEntry(utDeleteInstalledFile, {Last}, DeleteFileFlag::SharedFile);
  Log.AddEntry(utDeleteInstalledFile, {Used}, DeleteFileFlag::SharedFile);
  EXPECT_TRUE(Log.UndoAll(true));

  EXPECT_FALSE(FileOrDirExists(Last));
  EXPECT_FALSE(RegHasValue(Key.Get(), Last));
  EXPECT_TRUE(FileOrDirExists(Used));
  // Size is read as well as written by the query: it must state the room in Count before the call.
  DWORD Count = 0, Size = sizeof Count;
  EXPECT_EQ(RegQueryValueExA(Key.Get(), Used.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(&Count), &Size),
            ERROR_SUCCESS);
  EXPECT_EQ(Count, 1u);
  // This value survives the undo by design, and it lies in the machine's real registry, so the
  // test clears it away itself.
  RegDeleteValueA(Key.Get(), Used.c_str());
}

// The font's registration: the registry's font key on the Windows 95 family, WIN.INI's [Fonts]
// on NT.
TEST_F(UndoOperations, FontRegistrationIsRemovedOnBothPlatforms) {
  const char* FontsKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Fonts";
  // The name goes into the real registry and WIN.INI, so the suffix keeps it apart from real fonts
  // and from other runs.
  const std::string Name = "CwUndoTest Font " + test::UniqueSuffix();
  const bool WasNT = Platform.OnNTPlatform;

  Platform.OnNTPlatform = false;
  TRegKey Key;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, FontsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, Key.Receive(),
                            nullptr),
            ERROR_SUCCESS);
  // The size is 6 because the terminating null of a REG_SZ counts: five characters of "x.ttf" and
  // one more.
  RegSetValueExA(Key.Get(), Name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>("x.ttf"), 6);
  Temp.Write("x.ttf", "not really a font");
  Log.AddEntry(utDeleteInstalledFile, {Temp.File("x.ttf"), "", Name, Temp.File("x.ttf")}, DeleteFileFlag::Font);
  EXPECT_TRUE(Log.UndoAll(false));
  EXPECT_FALSE(RegHasValue(Key.Get(), Name));
  EXPECT_FALSE(FileOrDirExists(Temp.File("x.ttf")));

  Platform.OnNTPlatform = true;
  WriteProfileStringA("Fonts", Name.c_str(), "y.ttf");
  // No y.ttf is ever written here. The undo still returns true, so a file that is already gone is
  // no failure and its registration is removed all the same.
  Log.AddEntry(utDeleteInstalledFile, {Temp.File("y.ttf"), "", Name, "y.ttf"}, DeleteFileFlag::Font);
  EXPECT_TRUE(Log.UndoAll(false));
  EXPECT_FALSE(IniKeyExists("Fonts", Name, ""));
  Platform.OnNTPlatform = WasNT;
}

// Wine's shell opens a folder window for a group Program Manager creates, a little later, in
// its own process: closed here, so that it does not lie over other programs on the display.
void CloseFolderWindow(const std::string& Caption) {
  // Looks up to 100 times, 50 ms apart, so it waits about 5 seconds at most and then gives up
  // silently; a window that does not appear is not an error.
  for (int i = 0; i < 100; ++i) {
    if (HWND w = FindWindowA(nullptr, Caption.c_str())) {
      // Posted rather than sent, so the test does not wait for the other process to handle the
      // message.
      PostMessageA(w, WM_CLOSE, 0, 0);
      return;
    }
    Sleep(50);
  }
}

// Program Manager's groups are served by the shell through DDE. The undo deletes the item, and
// the group once Program Manager describes it as empty (Wine's shell gives no descriptions, so
// there the group stays and is removed here).
TEST_F(UndoOperations, ProgramManagerItemIsDeleted) {
  // A connection of the test's own, used to prepare and inspect the group. It is disconnected
  // before UndoAll, which talks to Program Manager through the operations inside Log.
  TWin32UndoOperations Dde;
  if (!Dde.ProgmanConnect()) GTEST_SKIP() << "no Program Manager DDE service";
  const std::string Group = "CwUndoTest " + test::UniqueSuffix();
  ASSERT_TRUE(Dde.ProgmanExecute("[CreateGroup(\"" + Group + "\")]"));
  // AddItem names no group: the item goes into the active one, which is the group just created.
  // The two commands have to stay in this order.
  ASSERT_TRUE(Dde.ProgmanExecute("[AddItem(\"" + GetSystemDir() + "\\notepad.exe\",\"Notes\")]"));
  std::string Description;
  // Records whether this server gives descriptions at all. The check at the end expects the group
  // to be gone only if it does, since the undo cannot otherwise tell that the group is empty.
  const bool Described = Dde.ProgmanRequest(Group, Description);
  Dde.ProgmanDisconnect();
  char Programs[MAX_PATH] = "";
  SHGetSpecialFolderPathA(nullptr, Programs, CSIDL_PROGRAMS, FALSE);
  const std::string Link = std::string(Programs) + "\\" + Group + "\\Notes.lnk";
  EXPECT_TRUE(FileOrDirExists(Link));

  // An entry with no item name stands for the group itself. It is logged before its item, so that
  // the item is deleted first and the group is empty when its turn comes.
  Log.AddEntry(utDeleteMenuEntry, {Group, ""}, 0);
  Log.AddEntry(utDeleteMenuEntry, {Group, "Notes"}, 0);
  EXPECT_TRUE(Log.UndoAll(false));
  EXPECT_FALSE(FileOrDirExists(Link));

  ASSERT_TRUE(Dde.ProgmanConnect());
  std::string After;
  const bool GroupLeft = Dde.ProgmanRequest(Group, After);
  // Clears away a group that the undo has left. The result is ignored because the group may
  // already be gone.
  Dde.ProgmanExecute("[DeleteGroup(\"" + Group + "\")]");
  Dde.ProgmanDisconnect();
  CloseFolderWindow(Group);
  if (Described) {
    EXPECT_FALSE(GroupLeft) << Description;
  }
}

}  // namespace
}  // namespace cw
