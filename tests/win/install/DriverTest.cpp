// The install driver on a real machine: a complete installation, and for a failure injected at
// each step and a cancel during the file copy, a machine left exactly as it was before.
// Resource lock: pending_renames
#include "install/InstallDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "../unit/install/SliceFixtures.h"
#include "EngineTestSupport.h"
#include "common/RunState.h"
#include "common/win/Registry.h"
#include "install/InstallProgress.h"
#include "install/InstallUI.h"
#include "setupdata/Crc32.h"

namespace cw::test {
namespace {

// Runs the whole installation against real files, registry keys and COM registrations, all
// confined to a temporary folder and a few keys. The fixture fills the global SetupData with a
// small setup, and each test then spoils one part of it or adds to it. Run writes the slice file
// last, so that such additions are in it, and calls RunInstallation. The failure tests go through
// ExpectRolledBack, which compares a text snapshot of the machine taken before the run with one
// taken after. Since the engine works on globals, SetUp and TearDown reset them around each test.
const char* const SharedDLLs = "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
const char* const FixtureTypeLib = "TypeLib\\{5B0C3E6A-1D2F-4E55-9A61-7C2B3D4E5F60}";

std::string FileBytes(const std::string& Name) { return ReadFileText(Name); }

// Walks the tree depth first and adds one line for each entry. A folder's line ends in a
// backslash, so an empty folder left behind shows too; a file's line holds its size, CRC and
// attributes, so changed contents or a lost attribute show even when the name is the same.
void ListTree(const std::string& Dir, std::vector<std::string>& Lines) {
  WIN32_FIND_DATAA Found;
  TFindHandle Find(FindFirstFileA((Dir + "\\*").c_str(), &Found));
  if (!Find) return;
  do {
    const std::string Name = Found.cFileName;
    // Following "." or ".." would make the recursion run forever.
    if (Name == "." || Name == "..") continue;
    const std::string Path = Dir + "\\" + Name;
    if (Found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      Lines.push_back(Path + "\\");
      ListTree(Path, Lines);
    } else {
      const std::string Bytes = FileBytes(Path);
      Lines.push_back(Path + " " + std::to_string(Bytes.size()) + " " + std::to_string(CRC32Of(Bytes.data(), Bytes.size())) +
                      " " + std::to_string(Found.dwFileAttributes));
    }
  } while (FindNextFileA(Find.Get(), &Found));
}

// Everything an installation under Root may touch: the files and folders, their shared counters,
// the fixture type library's registration, pending moves and registrations after a restart.
std::string Snapshot(const std::string& Root) {
  std::vector<std::string> Lines;
  ListTree(Root, Lines);
  TRegKey Key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, SharedDLLs, 0, KEY_QUERY_VALUE, Key.Receive()) == ERROR_SUCCESS) {
    char Name[1024];
    for (DWORD I = 0;; ++I) {
      // Both sizes are in-out parameters that each call overwrites, so they are set again for
      // every value.
      DWORD Size = sizeof Name, Value = 0, ValueSize = sizeof Value;
      if (RegEnumValueA(Key.Get(), I, Name, &Size, nullptr, nullptr, reinterpret_cast<BYTE*>(&Value), &ValueSize) != ERROR_SUCCESS)
        break;
      // The key is shared by the whole machine; only counters whose path begins with Root belong
      // to the test.
      if (std::string(Name).find(Root) == 0) Lines.push_back("shared " + std::string(Name) + "=" + std::to_string(Value));
    }
  }
  TRegKey TypeLib;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, FixtureTypeLib, 0, KEY_QUERY_VALUE, TypeLib.Receive()) == ERROR_SUCCESS)
    Lines.push_back("typelib registered");
  for (const std::string& P : PendingRenames())
    if (P.find(Root) != std::string::npos) Lines.push_back("pending " + P);
  // Files, counters and pending moves come in whatever order the system lists them; sorting makes
  // two snapshots of the same state equal as text.
  std::sort(Lines.begin(), Lines.end());
  std::string Text;
  for (const auto& L : Lines) Text += L + "\n";
  return Text;
}

// Takes a WM_QUIT out of this thread's queue. Left there, it would end the next message loop, for
// example that of a message box in a later test.
void DrainQuitMessage() {
  MSG Msg;
  while (PeekMessageA(&Msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
}

class Driver : public ::testing::Test {
protected:
  TTestFacts Facts;
  TRunOutcome Outcome;
  TTestChoices Choices;
  TInstallProgress Progress;
  void SetUp() override {
    SetupData = TSetupData{};
    TInstallHeader& H = SetupData.InstallHeader;
    H.SliceBaseName = "data";
    H.ProductName = "Driver Test";
    H.ProductIdent = "DriverTest";
    Root = Dir.File("machine");
    CreateDirectoryA(Root.c_str(), nullptr);
    Facts.Start.SetupSourceDir = Dir.File("media");
    CreateDirectoryA(Facts.Start.SetupSourceDir.c_str(), nullptr);
    Choices.Dir = Root + "\\Program\\App";
    Choices.Components.clear();
    Choices.Tasks.clear();
    Facts.Start.FileDataOffset = 0;
    SetEnvironmentVariableA("CW_FIXTURE_LOG", Dir.File("registrations.log").c_str());

    // Already on the machine: a folder with a shared file of the same version, used once.
    CreateDirectoryA((Root + "\\Common").c_str(), nullptr);
    CopyFixture("cwfix_v1.exe", Root + "\\Common\\tool.exe");
    SetSharedCount(Root + "\\Common\\tool.exe", 1);

    AddFile("{app}\\readme.txt", "Read me first.");
    AddFile("{app}\\bin\\server.dll", FileBytes(Fixture("cwfix_server.dll"))).Options.Include(ffRegisterServer);
    AddFile("{app}\\bin\\types.tlb", FileBytes(Fixture("cwfix_lib.tlb"))).Options.Include(ffRegisterTypeLib);
    AddFile("{app}\\bin\\shared.dll", "a shared library").Options.Include(ffShared);
    TFileItem& Tool = AddFile(Root + "\\Common\\tool.exe", FileBytes(Fixture("cwfix_v1.exe")));
    Tool.Options.Include(ffShared);
    SetupData.ItemLists.FileData.back().Flags.Include(dlHasVersion);
    SetupData.ItemLists.FileData.back().VersionHigh = 0x00010000;
    TDirItem Data;
    Data.Name = "{app}\\data\\logs";
    SetupData.ItemLists.Dirs.push_back(Data);
    TDeleteItem Stale;
    Stale.Name = "{app}\\*.old";
    SetupData.ItemLists.InstallDeletes.push_back(Stale);
    SetupData.ItemLists.UninstallDeletes.push_back(Stale);
  }
  void TearDown() override {
    SetEnvironmentVariableA("CW_FIXTURE_LOG", nullptr);
    SetEnvironmentVariableA("CW_FIXTURE_FAIL", nullptr);
    SetSharedCount(Root + "\\Common\\tool.exe", 0);
    SetupData = TSetupData{};
    DrainQuitMessage();
  }

  TFileItem& AddFile(const std::string& Target, const std::string& Contents) {
    SetupData.ItemLists.FileData.push_back(Builder.AddFile(TBytes(Contents.begin(), Contents.end())));
    SetupData.ItemLists.FileData.back().FileTime = 132000000000000000ULL;
    TFileItem E;
    E.TargetName = Target;
    E.DataIndex = static_cast<int32_t>(SetupData.ItemLists.FileData.size() - 1);
    SetupData.ItemLists.Files.push_back(E);
    return SetupData.ItemLists.Files.back();
  }
  void WriteSlices() {
    TSliceBuilder Copy = Builder;
    const auto Slices = Copy.Finish();
    WriteFileBytes(Facts.Start.SetupSourceDir + "\\data-1.bin", Slices[0].data(), Slices[0].size());
  }
  static void SetSharedCount(const std::string& File, DWORD Count) {
    TRegKey Key;
    RegCreateKeyExA(HKEY_LOCAL_MACHINE, SharedDLLs, 0, nullptr, 0, KEY_SET_VALUE, nullptr, Key.Receive(), nullptr);
    if (Count)
      RegSetValueExA(Key.Get(), File.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&Count), 4);
    else
      RegDeleteValueA(Key.Get(), File.c_str());
  }

  // Runs the installation; true when it succeeded.
  bool Run() {
    WriteSlices();
    const bool Installed = RunInstallation(Facts, Outcome, Choices, Progress) == TInstallOutcome::Installed;
    DrainQuitMessage();
    return Installed;
  }

  // Runs an installation that must fail, and checks that it left the machine as it found it.
  void ExpectRolledBack(size_t Boxes, const std::string& FirstBoxPart) {
    const std::string Before = Snapshot(Root);
    // The watcher must be running before the installation starts, since a box blocks the run until
    // it is answered. Without prepared answers it presses Abort where there is such a button.
    TBoxAnswerer Answers;
    EXPECT_FALSE(Run());
    EXPECT_EQ(Before, Snapshot(Root));
    ASSERT_EQ(Boxes, Answers.Count());
    if (Boxes > 0) {
      EXPECT_TRUE(Contains(Answers.Boxes()[0], FirstBoxPart));
    }
    if (Boxes == 2) {
      EXPECT_TRUE(Contains(Answers.Boxes()[1], "msgSetupAborted"));
    }
  }

  TTempDir Dir;
  std::string Root;
  TSliceBuilder Builder{1 << 24};
};

TEST_F(Driver, InstallsEverythingAndCommits) {
  TBoxAnswerer None;
  ASSERT_TRUE(Run());
  EXPECT_EQ(0u, None.Count());
  EXPECT_EQ("Read me first.", ReadFileText(Choices.Dir + "\\readme.txt"));
  EXPECT_TRUE(Exists(Choices.Dir + "\\data\\logs"));
  EXPECT_EQ("register " + Choices.Dir + "\\bin\\server.dll\n", ReadFileText(Dir.File("registrations.log")));
  const std::string After = Snapshot(Root);
  EXPECT_TRUE(Contains(After, "typelib registered"));
  EXPECT_TRUE(Contains(After, "shared " + Choices.Dir + "\\bin\\shared.dll=1"));
  EXPECT_TRUE(Contains(After, "shared " + Root + "\\Common\\tool.exe=2"));
  EXPECT_EQ(Progress.Gauge().Maximum, Progress.Gauge().Position);
  // Clean up what the committed installation made.
  SetSharedCount(Choices.Dir + "\\bin\\shared.dll", 0);
  RegDeleteKeyTree(HKEY_CLASSES_ROOT, FixtureTypeLib);
}

TEST_F(Driver, FailureInTheInstallDeleteEntriesLeavesNothing) {
  SetupData.ItemLists.InstallDeletes[0].Name = "{app}\\{nosuchconstant}";
  ExpectRolledBack(2, "msgErrorInternal[");
}

TEST_F(Driver, FailureWhileCreatingDirectoriesUndoesTheFirstOnes) {
  TDirItem Bad;
  // Stands after the fixture's {app}\data\logs, so folders have already been made when the missing
  // brace is met.
  Bad.Name = "{app}\\more\\{unterminated";
  SetupData.ItemLists.Dirs.push_back(Bad);
  ExpectRolledBack(2, "msgErrorInternal[");
}

TEST_F(Driver, AbortAtADamagedFileUndoesTheFilesBeforeIt) {
  AddFile("{app}\\damaged.bin", std::string(5000, 'z'));
  // Only the expected checksum changes, by one bit; the data in the slice stays intact. As the
  // last entry, the file fails after the others are in place.
  SetupData.ItemLists.FileData.back().DataChecksum ^= 1;
  ExpectRolledBack(1, "msgSourceIsCorrupted");
}

TEST_F(Driver, AbortAtAFailedRegistrationUndoesEverything) {
  // Makes the fixture server's registration fail. The variable belongs to the process, so TearDown
  // clears it for the tests that follow.
  SetEnvironmentVariableA("CW_FIXTURE_FAIL", "1");
  ExpectRolledBack(1, "msgErrorRegisterServer[");
}

TEST_F(Driver, FailureAfterTheRegistrationsUnregistersTheTypeLibrary) {
  SetupData.InstallHeader.Options.Include(hfUninstallable);
  TRunItem Bad;
  // Fails only once the type library is registered. A registration left behind would add "typelib
  // registered" to the second snapshot.
  Bad.Name = "{app}\\{nosuchconstant}";
  SetupData.ItemLists.UninstallRuns.push_back(Bad);
  ExpectRolledBack(2, "msgErrorInternal[");
}

// The Installing page of a user who presses Cancel (and confirms) while big.bin is being copied.
class TCancellingDisplay : public TInstallUI {
public:
  explicit TCancellingDisplay(TInstallProgress& Progress) : Progress(Progress) {}
  void ShowStatus(const std::string&) override {}
  void ShowFilename(const std::string& Text) override { Copying = Text.find("big.bin") != std::string::npos; }
  void ShowProgress(int64_t, int64_t) override {
    if (Copying && ++Blocks == 3) Progress.RequestCancel();
  }
  TInstallProgress& Progress;
  bool Copying = false;
  int Blocks = 0;
};

TEST_F(Driver, CancelDuringTheFileCopyUndoesEverythingWithoutAMessage) {
  const TBytes Big = PatternBytes(12 << 20, 5);
  AddFile("{app}\\big.bin", std::string(Big.begin(), Big.end()));
  AddFile("{app}\\after.txt", "never installed");
  TCancellingDisplay Display(Progress);
  Progress.SetDisplay(&Display);
  ExpectRolledBack(0, "");
  EXPECT_GE(Display.Blocks, 3);  // the gauge is set back once more by the failed copy
  EXPECT_FALSE(Exists(Choices.Dir));
}

}  // namespace
}  // namespace cw::test
