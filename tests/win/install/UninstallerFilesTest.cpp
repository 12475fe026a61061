// The uninstaller files and the uninstall key on a real machine: the choice of the number with
// each log append mode, 1000 numbers in use (also through the whole installation, which rolls
// back), the replacement of an existing uninstaller, the stored messages and the key's values.
#include "install/win/UninstallerFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "EngineTestSupport.h"
#include "base/Exceptions.h"
#include "common/InstallScope.h"
#include "common/Locale.h"
#include "common/RunState.h"
#include "common/ShellFolders.h"
#include "common/win/Registry.h"
#include "common/win/ShellFolderLibrary.h"
#include "common/win/WindowsVersion.h"
#include "forms/Application.h"
#include "install/InstallDriver.h"
#include "install/InstallProgress.h"
#include "install/win/SystemNames.h"
#include "install/win/UndoOperations.h"

namespace cw::test {
namespace {

// The four bytes of a number, lowest first, as the file formats below store it: LE32(512) gives 00
// 02 00 00.
std::string LE32(uint32_t V) {
  return std::string{static_cast<char>(V), static_cast<char>(V >> 8), static_cast<char>(V >> 16),
                     static_cast<char>(V >> 24)};
}

void WriteText(const std::string& Name, const std::string& Text) { WriteFileBytes(Name, Text.data(), Text.size()); }

// The four members from Facts to Progress are what State is built on. They are declared before it
// because members are constructed in the order of declaration.
class UninstallerFiles : public ::testing::Test {
protected:
  TTestFacts Facts;
  TRunOutcome Outcome;
  TTestChoices Choices;
  TInstallProgress Progress;
  void SetUp() override {
    // SetupData is global, so it is reset before and after each test; otherwise options or lists
    // set by one test would reach the next.
    SetupData = TSetupData{};
    SetupData.InstallHeader.ProductIdent = "UninstallerFilesTest";
    // The directory is named here but not created.
    // FirstInstallationTakesNumberZeroAndCreatesItsDataFile relies on its absence, and tests that
    // need it create it themselves.
    SetupData.InstallHeader.UninstallerDir = Dir.File("app");
    SetupData.InstallHeader.Options.Include(hfUninstallable);
  }
  void TearDown() override { SetupData = TSetupData{}; }
  std::string App(const std::string& Name) const { return Dir.File("app\\" + Name); }
  // An uninstall data file of the product Ident.
  void WriteDataFile(const std::string& Name, const std::string& Ident) {
    // The file is written by the real log, so its header has the form that the check for an
    // earlier log of the same product reads.
    TUninstallLog Log(Win32UndoOperations());
    Log.ProductIdent = Ident;
    Log.AddEntry(utInstallBegin, {"earlier"}, 0);
    Log.WriteToFile(Name, false, false);
  }

  TTempDir Dir;
  TInstallState State{Win32UndoOperations(), Facts, Outcome, Choices, Progress};
};

TEST_F(UninstallerFiles, FileNumbers) {
  const std::pair<const char*, int> Cases[] = {
      {"unins000.dat", 0}, {"UNINS123.EXE", 123}, {"Unins042.", 42}, {"unins999.msg", 999},
      {"unins12x.dat", -1}, {"unins1234.dat", -1}, {"unins001", -1}, {"uninx001.dat", -1}, {"unins 01.dat", -1},
  };
  // A name counts only as "unins", exactly three digits and a dot, in either case and with any
  // extension, even none. Anything else gives -1, so a real number 0 stays distinct from no match.
  for (const auto& [Name, Number] : Cases) EXPECT_EQ(Number, UninstallerFileNumber(Name)) << Name;
}

TEST_F(UninstallerFiles, FirstInstallationTakesNumberZeroAndCreatesItsDataFile) {
  PrepareUninstallerFiles(State);
  EXPECT_EQ(App("unins000.exe"), State.UninstallerExePath);
  EXPECT_EQ(App("unins000.dat"), State.UninstallerDataPath);
  EXPECT_EQ(App("unins000.msg"), State.UninstallerMsgPath);
  EXPECT_TRUE(State.UninstallDataCreated);
  EXPECT_FALSE(State.AppendUninstallData);
  // The data file exists, still empty, as soon as the number is chosen, so another look at the
  // directory would find the number in use.
  EXPECT_EQ("", ReadFileText(App("unins000.dat")));
  // The directory it made is logged.
  ASSERT_EQ(1, State.InstallLog.Count());
  EXPECT_EQ(utDeleteDirOrPattern, State.InstallLog.Entries()[0].Typ);
}

TEST_F(UninstallerFiles, EachLogAppendMode) {
  struct TCase {
    uint8_t Mode;
    const char* Ident;
    const char* Number;
    bool Append, Created;
  } Cases[] = {
      {0, "UninstallerFilesTest", "001", true, false},   // append to the earlier log
      {1, "UninstallerFilesTest", "002", false, true},   // always a new file
      {2, "UninstallerFilesTest", "001", false, false},  // overwrite the earlier files
      {0, "SomeOtherProduct", "002", false, true},       // not ours: a new number
  };
  // Each case finds number 0 taken by a program and number 1 by a data file. Where that data file
  // may be reused the answer is 001; where it may not, because of the mode or the product, the
  // first free number is 002.
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::to_string(C.Mode) + " " + C.Ident);
    TTempDir Case;
    SetupData.InstallHeader.UninstallerDir = Case.Path;
    SetupData.InstallHeader.LogAppendMode = C.Mode;
    // A program without a data file: it is enough to occupy number 0, but there is no log in it to
    // append to.
    Case.Write("unins000.exe", "MZ");
    WriteDataFile(Case.File("unins001.dat"), C.Ident);
    // This name and the next do not have three digits before the dot, so they must neither take up
    // a number nor be mistaken for an earlier log.
    Case.Write("unins12x.dat", "");
    Case.Write("unins1234.dat", "");
    // A state of its own for each case, since the paths and flags of the previous one would
    // otherwise still be set.
    TInstallState S(Win32UndoOperations(), Facts, Outcome, Choices, Progress);
    PrepareUninstallerFiles(S);
    EXPECT_EQ(Case.File(std::string("unins") + C.Number + ".dat"), S.UninstallerDataPath);
    EXPECT_EQ(Case.File(std::string("unins") + C.Number + ".exe"), S.UninstallerExePath);
    EXPECT_EQ(C.Append, S.AppendUninstallData);
    EXPECT_EQ(C.Created, S.UninstallDataCreated);
  }
}

TEST_F(UninstallerFiles, AllThousandNumbersUsed) {
  CreateDirectoryA(Dir.File("app").c_str(), nullptr);
  for (int N = 0; N < 1000; ++N) {
    // The longest name is "unins999.exe", 12 characters and the terminating null, so 16 bytes are
    // enough.
    char Name[16];
    // The precision pads with zeros, so the names run from unins000.exe to unins999.exe and leave
    // none of the 1000 numbers free.
    wsprintfA(Name, "unins%.3d.exe", N);
    WriteText(App(Name), "");
  }
  try {
    PrepareUninstallerFiles(State);
    FAIL() << "no error";
  } catch (const Exception& E) {
    // With no message texts loaded, a message shows as its identifier and its arguments. The
    // directory is the first argument; the places of the other two stay as they are.
    EXPECT_EQ("msgErrorTooManyFilesInDir[" + Dir.File("app") + "|%2|%3]", std::string(E.what()));
  }

  // Through the whole installation: reported, then everything made so far is undone.
  Choices.Dir = Dir.File("newapp");
  Choices.Components.clear();
  Choices.Tasks.clear();
  std::vector<std::string> Shown;
  // The handler refers to the local Shown, so it has to be taken off again before this test
  // returns.
  Application.ShowException = [&](const std::string& Text) { Shown.push_back(Text); };
  {
    TBoxAnswerer Boxes;
    RunInstallation(Facts, Outcome, Choices, Progress);
    MSG Msg;
    // Takes out any WM_QUIT the run has posted to this thread; left in the queue, it would end the
    // next message loop at once.
    while (PeekMessageA(&Msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    ASSERT_EQ(1u, Boxes.Count());
    EXPECT_TRUE(Contains(Boxes.Boxes()[0], "msgSetupAborted"));
  }
  Application.ShowException = nullptr;
  ASSERT_EQ(1u, Shown.size());
  EXPECT_TRUE(Contains(Shown[0], "msgErrorTooManyFilesInDir["));
  EXPECT_FALSE(Exists(Choices.Dir));
}

TEST_F(UninstallerFiles, ExistingUninstallerIsReplaced) {
  CreateDirectoryA(Dir.File("app").c_str(), nullptr);
  State.UninstallerExePath = App("unins000.exe");
  WriteText(State.UninstallerExePath, "old");
  State.UninstallExeTempFilename = App("cw-new.tmp");
  WriteText(State.UninstallExeTempFilename, "new");
  // The new program is already complete in a temporary file beside the old one, and this call
  // moves it over the old name.
  PlaceUninstallerExe(State);
  EXPECT_EQ("new", ReadFileText(State.UninstallerExePath));
  EXPECT_FALSE(Exists(App("cw-new.tmp")));
  // The emptied name tells later steps that no temporary file is left to place or to delete.
  EXPECT_EQ("", State.UninstallExeTempFilename);
}

TEST_F(UninstallerFiles, UninstallerInUseAsksRetryOrCancel) {
  CreateDirectoryA(Dir.File("app").c_str(), nullptr);
  State.UninstallerExePath = App("unins000.exe");
  WriteText(State.UninstallerExePath, "old");
  State.UninstallExeTempFilename = App("cw-new.tmp");
  WriteText(State.UninstallExeTempFilename, "new");
  // The handle shares reading but not deletion, so the old program can be neither deleted nor
  // replaced while Held is open.
  TFileHandle Held(CreateFileA(State.UninstallerExePath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               0, nullptr));
  ASSERT_TRUE(Held.Valid());
  // The answers are used in turn: Retry leads to a second attempt, which fails in the same way,
  // and Cancel then ends it with EAbort. That makes two boxes.
  TBoxAnswerer Boxes({IDRETRY, IDCANCEL});
  EXPECT_THROW(PlaceUninstallerExe(State), EAbort);
  ASSERT_EQ(2u, Boxes.Count());
  const std::string Text = Boxes.Boxes()[1];
  // The box names the file first, then what failed, then the system's error number and its text.
  // The number must be the one from the failed replacement, not from a later call.
  EXPECT_TRUE(Contains(Text, State.UninstallerExePath + "\r\n\r\nmsgErrorReplacingExistingFile[%1|%2|%3]\r\n\r\n"));
  EXPECT_TRUE(Contains(Text, std::to_string(ERROR_SHARING_VIOLATION) + " - "));
  // A cancelled replacement leaves the old uninstaller as it was.
  EXPECT_EQ("old", ReadFileText(State.UninstallerExePath));
}

TEST_F(UninstallerFiles, MessagesAppendedToTheUninstaller) {
  CreateDirectoryA(Dir.File("app").c_str(), nullptr);
  State.UninstallerExePath = App("unins000.exe");
  State.UninstallerMsgPath = App("unins000.msg");
  WriteText(State.UninstallerExePath, "MZprogram");
  State.UninstallExeStatus = uxCreated;
  // The null in the middle shows that the messages are copied by their length and not as text that
  // ends at the first null.
  MessageTable.RawData = {'m', 's', 'g', 0, 's'};
  // The font field has room for 31 characters, so this longer name has to be cut.
  SetupData.WindowFontSettings.DialogFontName = "A font name longer than thirty-one characters";
  SetupData.WindowFontSettings.DialogFontSize = 9;

  StoreUninstallerMessages(State);

  // The field is 32 bytes: one for the length, 0x1f or 31, and 31 for the characters. The name is
  // cut right after "thirty-", its 31st character.
  const std::string FontField = std::string(1, '\x1f') + std::string("A font name longer than thirty-");
  const std::string Tail = "!ulo!000" + FontField + LE32(9);
  // 8 bytes for "!ulo!000", 32 for the font's name and 4 for its size make 44.
  ASSERT_EQ(44u, Tail.size());
  // Program, messages, tail and then a closing mark with a number. The number equals the 9 bytes
  // of "MZprogram", the place where the messages begin, so they can be found from the end of the
  // file.
  EXPECT_EQ("MZprogram" + std::string("msg\0s", 5) + Tail + "IMsg" + LE32(9), ReadFileText(State.UninstallerExePath));
  EXPECT_FALSE(Exists(State.UninstallerMsgPath));
  // The message table is global and the fixture resets just SetupData, so the test empties the
  // table itself.
  MessageTable.RawData.clear();
}

TEST_F(UninstallerFiles, DetachedMessagesFile) {
  CreateDirectoryA(Dir.File("app").c_str(), nullptr);
  State.UninstallerExePath = App("unins000.exe");
  State.UninstallerMsgPath = App("unins000.msg");
  WriteText(State.UninstallerExePath, "MZ");
  // A replaced uninstaller counts as one made by this run just as a created one does, so its
  // messages are stored too.
  State.UninstallExeStatus = uxReplaced;
  // With this switch the messages go into the .msg file even though the program could take them at
  // its end.
  Facts.Switches.CmdDetachedMsg = true;
  MessageTable.RawData = {'d', 'a', 't', 'a'};
  SetupData.WindowFontSettings.DialogFontName = "Sans";
  SetupData.WindowFontSettings.DialogFontSize = 8;

  StoreUninstallerMessages(State);

  // The name is short, so its field is padded: one length byte, 4 characters and 27 nulls give 32
  // bytes again. The closing mark with the offset is absent, as the messages begin at the start of
  // this file.
  EXPECT_EQ("data!ulo!000" + std::string("\x04Sans") + std::string(27, '\0') + LE32(8),
            ReadFileText(State.UninstallerMsgPath));
  EXPECT_TRUE(State.UninstallMsgCreated);
  // Nothing at all is appended to the program, not even a mark.
  EXPECT_EQ("MZ", ReadFileText(State.UninstallerExePath));
  MessageTable.RawData.clear();
}

// The headers of a 32-bit program whose security directory points to a certificate table at
// its end, as a signing tool leaves it.
std::string SignedProgram() {
  std::string Image(512, '\0');
  // Overwrites as many bytes as it is given, so the image keeps its 512 bytes and the offsets that
  // follow stay right.
  auto Put = [&](size_t At, const std::string& Bytes) { Image.replace(At, Bytes.size(), Bytes); };
  Put(0, "MZ");
  // The field at 0x3C of the DOS header holds the offset of the PE signature, here 64, directly
  // after that header.
  Put(0x3C, LE32(64));
  Put(64, std::string("PE\0\0", 4));
  // The optional header follows the 4-byte signature and the 20-byte file header. Its size is 96
  // bytes of fixed fields and 16 directories of 8 bytes: 96 + 128 = 224, or 0xE0.
  Put(64 + 20, std::string("\xE0\0", 2));  // optional header of 224 bytes
  // The magic number 0x010B marks the 32-bit layout; in the 64-bit one the directories begin at
  // another offset.
  Put(64 + 24, std::string("\x0B\x01", 2));
  Put(64 + 24 + 92, LE32(16));  // data directories
  // The security directory has index 4, so it lies at 64 + 24 + 96 + 32 = 216. Unlike the other
  // directories it holds a file offset and not a memory address: 512, where the certificate table
  // is added below.
  Put(64 + 24 + 96 + 4 * 8, LE32(512) + LE32(16));
  return Image + LE32(16) + std::string("\0\x02\x02\0", 4) + "SIGNATURE";
}

// No switch asks for a separate file here; the certificate table alone decides it. Appending to
// the program would change the file after it was signed, so the program must come out byte for
// byte the same.
TEST_F(UninstallerFiles, ASignedUninstallerStaysAsSignedAndItsMessagesGoIntoTheirOwnFile) {
  CreateDirectoryA(Dir.File("app").c_str(), nullptr);
  State.UninstallerExePath = App("unins000.exe");
  State.UninstallerMsgPath = App("unins000.msg");
  const std::string Program = SignedProgram();
  WriteText(State.UninstallerExePath, Program);
  State.UninstallExeStatus = uxCreated;
  MessageTable.RawData = {'d', 'a', 't', 'a'};
  SetupData.WindowFontSettings.DialogFontName = "Sans";
  SetupData.WindowFontSettings.DialogFontSize = 8;

  StoreUninstallerMessages(State);

  EXPECT_EQ(Program, ReadFileText(State.UninstallerExePath));
  EXPECT_EQ("data!ulo!000" + std::string("\x04Sans") + std::string(27, '\0') + LE32(8),
            ReadFileText(State.UninstallerMsgPath));
  EXPECT_TRUE(State.UninstallMsgCreated);
  MessageTable.RawData.clear();
}

// The status keeps its initial value, neither created nor replaced. A program that happens to lie
// at the path is then left alone.
TEST_F(UninstallerFiles, NoMessagesWithoutAnUninstallerOfThisRun) {
  CreateDirectoryA(Dir.File("app").c_str(), nullptr);
  State.UninstallerExePath = App("unins000.exe");
  WriteText(State.UninstallerExePath, "MZ");
  StoreUninstallerMessages(State);
  EXPECT_EQ("MZ", ReadFileText(State.UninstallerExePath));
}

// The product's name must match with its case and be followed by "_cw" and one to three digits up
// to the end. No digit, a fourth digit or a trailing letter makes it another product's key.
TEST_F(UninstallerFiles, EarlierKeyNames) {
  const std::pair<const char*, bool> Cases[] = {
      {"MyApp_cw1", true},     {"MyApp_cw12", true}, {"MyApp_cw123", true}, {"MyApp_cw1234", false},
      {"myapp_cw1", false},    {"MyApp_cw", false},  {"MyApp_cwx", false},  {"MyApp_cw1x", false},
      {"MyAppX_cw1", false},
  };
  for (const auto& [Name, Expected] : Cases) EXPECT_EQ(Expected, IsEarlierUninstallKey(Name, "MyApp")) << Name;
}

// ---- the uninstall key ----

std::vector<std::string> Sorted(std::vector<std::string> Lines) {
  std::sort(Lines.begin(), Lines.end());
  return Lines;
}

// Adds to its base a header with the usual entries and a key name of its own. The tests write to
// the real registry, under the root that the run's scope selects, and the keys are removed in
// TearDown.
class UninstallKey : public UninstallerFiles {
protected:
  void SetUp() override {
    UninstallerFiles::SetUp();
    // The unique name keeps these keys apart from installed programs and from other runs, so that
    // the deletions in TearDown hit no one else's key.
    Facts.Summary.UninstallKeyName = "CW Key Test " + UniqueSuffix();
    // Follows the same flag as the key itself, so Values() reads where WriteUninstallKey writes.
    // Tests that change Platform.PerMachine later name both roots themselves.
    Root = Platform.PerMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
    TInstallHeader& H = SetupData.InstallHeader;
    H.Options.Include(hfUninstallRegKey);
    H.Options.Include(hfCreateProductDir);
    H.ProductTitle = "Key Test Title";
    H.ProductVersion = "1.5";
    H.PublisherName = "Cobalt Tests";
    // The constant is expanded when the key is written: with the directory below it becomes
    // "C:\\Program Files\\Key Test\\tool.exe,0".
    H.UninstallListIcon = "{app}\\tool.exe,0";
    Choices.Dir = "C:\\Program Files\\Key Test";
    Choices.Group = "Key Test";
    Choices.SetupType = nullptr;
    State.UninstallerExePath = "C:\\Program Files\\Key Test\\unins000.exe";
  }
  void TearDown() override {
    // Both roots are cleared, whatever the current scope is, because some tests write under each
    // of them. Keys that do not exist are simply passed over.
    for (HKEY R : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER})
      for (const char* Suffix : {"_cw1", "_cw2", "_cw12", "_cw123", "_cw1234", "_cw"})
        RegDeleteKeyTree(R, Key(Suffix));
    UninstallerFiles::TearDown();
  }
  std::string Key(const std::string& Suffix) const {
    return std::string(UninstallRegKeyPath) + "\\" + Facts.Summary.UninstallKeyName + Suffix;
  }
  // A key that already exists is opened and left as it is, so calling this twice for one name does
  // no harm.
  static void CreateKey(HKEY R, const std::string& Name) {
    TRegKey K;
    RegCreateKeyExA(R, Name.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, K.Receive(), nullptr);
  }
  static bool KeyExists(HKEY R, const std::string& Name) { return OpenRegKey(R, Name, KEY_QUERY_VALUE).Valid(); }

  // "name=data" for every value, sorted (the registry of Wine lists values by name, so the order
  // of writing cannot be seen); a number reads "name=#value". The date of today, always there,
  // is checked and left out.
  std::vector<std::string> Values() const {
    std::vector<std::string> Lines;
    TRegKey K = OpenRegKey(Root, Key("_cw1"), KEY_QUERY_VALUE);
    // The index rises on every pass, also after a continue, and the loop ends at the first failed
    // call. A key that could not be opened therefore gives an empty list.
    for (DWORD I = 0;; ++I) {
      char Name[256], Data[1024];
      // Set anew for each value because RegEnumValueA overwrites both sizes with the lengths it
      // found; a short value would otherwise leave too little room for a longer one.
      DWORD NameSize = sizeof Name, DataSize = sizeof Data, Type = 0;
      if (RegEnumValueA(K.Get(), I, Name, &NameSize, nullptr, &Type, reinterpret_cast<BYTE*>(Data), &DataSize) !=
          ERROR_SUCCESS)
        break;
      if (std::string(Name) == "InstallDate") {
        EXPECT_EQ(Today(), std::string(Data));
        continue;
      }
      if (Type == REG_DWORD) {
        DWORD Number = 0;
        // Copied rather than read through a cast, since a char buffer need not be aligned for a
        // DWORD.
        memcpy(&Number, Data, sizeof Number);
        Lines.push_back(std::string(Name) + "=#" + std::to_string(Number));
        continue;
      }
      EXPECT_EQ(static_cast<DWORD>(REG_SZ), Type);
      // The stored size includes the terminating null, which is left off. The test for 0 keeps an
      // empty value from wrapping the unsigned size around.
      Lines.push_back(std::string(Name) + "=" + std::string(Data, DataSize ? DataSize - 1 : 0));
    }
    std::sort(Lines.begin(), Lines.end());
    return Lines;
  }

  static std::string Today() {
    SYSTEMTIME Now;
    GetLocalTime(&Now);
    char Text[16];
    // Year, month and day run together as eight digits with leading zeros, in local time. A run
    // that passes midnight between writing and reading would see two different days.
    snprintf(Text, sizeof Text, "%04d%02d%02d", Now.wYear, Now.wMonth, Now.wDay);
    return Text;
  }

  HKEY Root = nullptr;
};

TEST_F(UninstallKey, ValuesInOrderWithoutTypesOrTasks) {
  WriteUninstallKey(State);
  // The path of the uninstaller contains spaces, so it is quoted, and the switch for the quiet
  // form stands outside the quotes. The size is 0 because no file is logged and no uninstaller
  // exists at that path.
  EXPECT_EQ(Sorted({
                "Cobaltwise: Setup Version=2.0.9 with Zub 2.0.9", "Cobaltwise: App Path=C:\\Program Files\\Key Test",
                "Cobaltwise: Icon Group=Key Test", "Cobaltwise: User=" + GetUserNameString(),
                "DisplayName=Key Test Title", "DisplayIcon=C:\\Program Files\\Key Test\\tool.exe,0",
                "UninstallString=\"C:\\Program Files\\Key Test\\unins000.exe\"", "DisplayVersion=1.5",
                "Publisher=Cobalt Tests",
                "QuietUninstallString=\"C:\\Program Files\\Key Test\\unins000.exe\" /VERYSILENT",
                "InstallLocation=C:\\Program Files\\Key Test\\", "EstimatedSize=#0", "NoModify=#1",
                "NoRepair=#1"}),
            Values());
  ASSERT_EQ(1, State.InstallLog.Count());
  const TUndoRecord& Rec = State.InstallLog.Entries()[0];
  EXPECT_EQ(utRegRemoveKeyTree, Rec.Typ);
  // The log keeps the root as 32 bits, so the handle is cut to its low half for the comparison;
  // the predefined roots can be told apart by these bits.
  EXPECT_EQ(static_cast<int32_t>(reinterpret_cast<uintptr_t>(Root)), Rec.ExtraData);
  std::string Subkey[1];
  // The size of the array tells the decoder how many strings to take out, here the single name of
  // the key.
  DecodeEntryStrings(Rec, Subkey);
  EXPECT_EQ(Key("_cw1"), Subkey[0]);
}

TEST_F(UninstallKey, ChosenTypeComponentsAndTasks) {
  // Dropping hfCreateProductDir gives an empty App Path and no InstallLocation, although
  // Choices.Dir is still set by the fixture.
  SetupData.InstallHeader.Options = {};
  SetupData.InstallHeader.Options.Include(hfUninstallRegKey);
  // 70 characters, of which the first 63 are expected in DisplayName.
  SetupData.InstallHeader.UninstallListName = std::string(70, 'n');
  // Fields left empty produce no value at all, which is why DisplayIcon, DisplayVersion and
  // Publisher are missing from the expected lines.
  SetupData.InstallHeader.UninstallListIcon = "";
  SetupData.InstallHeader.ProductVersion = "";
  SetupData.InstallHeader.PublisherName = "";
  SetupData.InstallHeader.SupportWebAddress = "http://help.example";
  TTypeItem Full;
  Full.Name = "full";
  SetupData.ItemLists.Types.push_back(Full);
  for (const char* Name : {"main", "help files", "extras", "Other"}) {
    TComponentItem C;
    C.Name = Name;
    SetupData.ItemLists.Components.push_back(C);
  }
  // The second text ties a task to a component. "extrastask" belongs to the unselected "extras",
  // was therefore not on offer, and appears in neither list; "helptask" belongs to the selected
  // "main" and counts as deselected.
  const std::pair<const char*, const char*> Tasks[] = {
      {"desktop", ""}, {"quick", ""}, {"extrastask", "extras"}, {"helptask", "main"}};
  for (const auto& [Name, Components] : Tasks) {
    TTaskItem T;
    T.Name = Name;
    T.Components = Components;
    SetupData.ItemLists.Tasks.push_back(T);
  }
  // A pointer into the vector, taken after the last type has been added: a later push_back could
  // move the elements and leave it dangling.
  Choices.SetupType = &SetupData.ItemLists.Types[0];
  // "other" is written differently from the component "Other", yet it does not turn up among the
  // deselected ones, so names are matched without regard to case. A name with a space is quoted in
  // the list.
  Choices.Components = {"main", "help files", "other"};
  Choices.Tasks = {"desktop"};
  Facts.Summary.TasksExist = true;
  // No space in this path, so both uninstall strings are expected without quotes.
  State.UninstallerExePath = "C:\\App\\unins000.exe";

  WriteUninstallKey(State);

  EXPECT_EQ(Sorted({
                "Cobaltwise: Setup Version=2.0.9 with Zub 2.0.9", "Cobaltwise: App Path=",
                "Cobaltwise: Icon Group=Key Test", "Cobaltwise: User=" + GetUserNameString(),
                "Cobaltwise: Setup Type=full", "Cobaltwise: Selected Components=main,\"help files\",other",
                "Cobaltwise: Deselected Components=extras", "Cobaltwise: Selected Tasks=desktop",
                "Cobaltwise: Deselected Tasks=quick,helptask", "DisplayName=" + std::string(63, 'n'),
                "UninstallString=C:\\App\\unins000.exe", "HelpLink=http://help.example",
                "QuietUninstallString=C:\\App\\unins000.exe /VERYSILENT", "EstimatedSize=#0", "NoModify=#1",
                "NoRepair=#1"}),
            Values());
}

// Each installed file counts once, the uninstaller too, rounded up to whole kilobytes.
TEST_F(UninstallKey, EstimatedSizeFromTheInstalledFiles) {
  // 1500 + 3000 + 1000 = 5500 bytes, a little over 5 kilobytes, so 6 is expected. Counting a.bin a
  // second time would give 7000 bytes and 7.
  const std::pair<const char*, size_t> Files[] = {{"a.bin", 1500}, {"b.bin", 3000}, {"unins000.exe", 1000}};
  CreateDirectoryA(Dir.File("app").c_str(), nullptr);
  for (const auto& [Name, Size] : Files) WriteText(App(Name), std::string(Size, 'x'));
  for (const char* Name : {"a.bin", "b.bin", "a.bin"})
    State.InstallLog.AddEntry(utDeleteInstalledFile, {App(Name), "", "", ""}, 0);
  // This file is logged but does not exist; it adds nothing and must not make the writing of the
  // key fail.
  State.InstallLog.AddEntry(utDeleteInstalledFile, {App("gone.bin"), "", "", ""}, 0);
  State.UninstallerExePath = App("unins000.exe");
  WriteUninstallKey(State);
  const std::vector<std::string> Lines = Values();
  EXPECT_NE(Lines.end(), std::find(Lines.begin(), Lines.end(), "EstimatedSize=#6"));
}

// The name is cut after 63 characters, a double-byte character counting as one.
TEST_F(UninstallKey, DisplayNameIsNeverCutInsideACharacter) {
  const TLeadByteSet Saved = PathDBCSLeadBytes;
  // Makes 0x82 a lead byte whatever code page the system uses, so the result does not depend on
  // the machine.
  PathDBCSLeadBytes.Include(0x82);
  // 62 single characters and one pair are 63 characters in 64 bytes. A cut by bytes would split
  // the pair after 63; here the pair stays whole and "zz" goes.
  SetupData.InstallHeader.UninstallListName = std::string(62, 'n') + "\x82\xa0" + "zz";
  WriteUninstallKey(State);
  // Put back before the checks, so the shared set is right again whatever they find.
  PathDBCSLeadBytes = Saved;
  const std::vector<std::string> Lines = Values();
  EXPECT_NE(Lines.end(), std::find(Lines.begin(), Lines.end(), "DisplayName=" + std::string(62, 'n') + "\x82\xa0"));
}

TEST_F(UninstallKey, KeysOfEarlierInstallationsAreRemoved) {
  for (const char* Suffix : {"_cw1", "_cw12", "_cw123", "_cw1234", "_cw"}) CreateKey(Root, Key(Suffix));
  // A subkey inside an earlier key, so the removal has to take the whole tree and not just a key
  // without children.
  CreateKey(Root, Key("_cw12") + "\\inner");
  // A run for the whole machine also clears what an earlier run for the current user left. In the
  // other scope Root is already the user's root, so there is nothing more to prepare.
  if (Platform.PerMachine) CreateKey(HKEY_CURRENT_USER, Key("_cw2"));
  {
    TRegKey Old;
    RegOpenKeyExA(Root, Key("_cw1").c_str(), 0, KEY_SET_VALUE, Old.Receive());
    // A value the new key does not set. If it is gone afterwards, the key with the same number was
    // removed and made afresh, not merely written over.
    RegSetValueExA(Old.Get(), "Stale", 0, REG_SZ, reinterpret_cast<const BYTE*>("x"), 2);
  }

  WriteUninstallKey(State);

  EXPECT_FALSE(KeyExists(Root, Key("_cw12")));
  EXPECT_FALSE(KeyExists(Root, Key("_cw123")));
  // Four digits or none do not fit the pattern of an earlier key, so these two must stay, as
  // IsEarlierUninstallKey decides.
  EXPECT_TRUE(KeyExists(Root, Key("_cw1234")));
  EXPECT_TRUE(KeyExists(Root, Key("_cw")));
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, Key("_cw2")));
  EXPECT_EQ("<none>", RegString(Root, Key("_cw1"), "Stale"));
  EXPECT_EQ("Key Test Title", RegString(Root, Key("_cw1"), "DisplayName"));
}

// The three tokens Windows gives (Wine's is always elevated, so the token is given here): the one
// answer decides the administrator test, the uninstall key's root, common or user folders, and
// whether a run that needs the rights asks for elevation.
TEST_F(UninstallKey, TheTokenDecidesTheAnswerTheKeyRootTheFoldersAndTheElevationRequest) {
  const struct {
    const char* Name;
    TProcessToken Token;
    TTokenRights Rights;
    bool Relaunch;
  } Cases[] = {
      {"elevated administrator", {true, etFull}, trElevated, false},
      {"administrator without UAC or before Vista", {true, etUnknown}, trElevated, false},
      {"filtered administrator", {false, etLimited}, trFiltered, true},
      {"standard user", {false, etDefault}, trStandardUser, true},
      {"standard user before Vista", {false, etUnknown}, trStandardUser, true},
  };
  // The loop overwrites fields of the global Platform; the copy taken here is written back at the
  // end, for the tests that follow.
  const TPlatform Saved = Platform;
  LoadShellFolderLibrary();
  for (const auto& C : Cases) {
    Platform.TokenRights = TokenRights(C.Token);
    Platform.UserIsAdmin = IsAdministrator(Platform.TokenRights);
    // No rights are required here, so the elevation callback is left empty: the decision falls on
    // the token's rights without asking.
    Platform.PerMachine = DecideInstallScope({TInstallScope::ByRights, false, Platform.TokenRights, true}, {}).PerMachine;
    // Folders already looked up belong to the previous case's scope and would be returned again if
    // the cache were kept.
    ClearShellFolderCache();
    EXPECT_EQ(C.Rights, Platform.TokenRights) << C.Name;
    const bool Admin = C.Rights == trElevated;
    EXPECT_EQ(Admin, Platform.UserIsAdmin) << C.Name;

    WriteUninstallKey(State);
    EXPECT_EQ(Admin, KeyExists(HKEY_LOCAL_MACHINE, Key("_cw1"))) << C.Name;
    EXPECT_EQ(!Admin, KeyExists(HKEY_CURRENT_USER, Key("_cw1"))) << C.Name;
    // Removes the key from both roots, so that the checks of the next case cannot be met by a key
    // from this one.
    for (HKEY R : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) RegDeleteKeyTree(R, Key("_cw1"));

    const std::string Programs = GetShellFolder(true, sfPrograms), UserPrograms = GetShellFolder(false, sfPrograms);
    EXPECT_FALSE(UserPrograms.empty());
    // Without administrator rights a request for the common folder is answered with the user's
    // own, so both names agree; with them, the two must differ.
    EXPECT_EQ(!Admin, Programs == UserPrograms) << C.Name << ": " << Programs;

    EXPECT_EQ(C.Relaunch, ShouldRelaunchElevated(Platform.TokenRights, true, true)) << C.Name;
    EXPECT_FALSE(ShouldRelaunchElevated(Platform.TokenRights, false, true)) << C.Name << ": no rights needed";
    EXPECT_FALSE(ShouldRelaunchElevated(Platform.TokenRights, true, false)) << C.Name << ": before Vista";
  }
  UnloadShellFolderLibrary();
  ClearShellFolderCache();
  Platform = Saved;
}

// Scope x token x the elevation prompt's answer: whether the run asks, what it does then, and
// for a run that installs where its uninstall key and common folders go.
TEST_F(UninstallKey, TheScopeTheTokenAndThePromptDecideElevationAndPlaces) {
  using S = TInstallScope;
  using K = TScopeOutcome::TKind;
  // What the prompt does in a case. NotAsked also means that the callback must not be called,
  // which the flag Asked checks.
  enum TPrompt { NotAsked, Accepted, Declined };
  const struct {
    S Scope;
    bool AdminRequired;
    TTokenRights Rights;
    bool Vista;
    TPrompt Prompt;
    K Kind;
    bool PerMachine;
  } Cases[] = {
      // No scope named: the administrator test decides, hfAdminRequired asks.
      {S::ByRights, false, trElevated, true, NotAsked, K::Install, true},
      {S::ByRights, false, trFiltered, true, NotAsked, K::Install, false},
      {S::ByRights, false, trStandardUser, true, NotAsked, K::Install, false},
      {S::ByRights, true, trFiltered, true, Accepted, K::ElevatedRunEnded, false},
      {S::ByRights, true, trStandardUser, true, Declined, K::Refused, false},
      {S::ByRights, true, trStandardUser, false, NotAsked, K::Refused, false},
      // Machine: always for the machine, asking unless elevated; declined or before Vista refused.
      {S::Machine, false, trElevated, true, NotAsked, K::Install, true},
      {S::Machine, false, trElevated, false, NotAsked, K::Install, true},
      {S::Machine, false, trFiltered, true, Accepted, K::ElevatedRunEnded, false},
      {S::Machine, false, trStandardUser, true, Accepted, K::ElevatedRunEnded, false},
      {S::Machine, false, trFiltered, true, Declined, K::Refused, false},
      {S::Machine, false, trStandardUser, false, NotAsked, K::Refused, false},
      // User: never asks, always the user's places, also for an elevated administrator.
      {S::User, false, trElevated, true, NotAsked, K::Install, false},
      {S::User, false, trFiltered, true, NotAsked, K::Install, false},
      {S::User, false, trStandardUser, true, NotAsked, K::Install, false},
      {S::User, true, trStandardUser, true, NotAsked, K::Refused, false},
  };
  const TPlatform Saved = Platform;
  LoadShellFolderLibrary();
  for (const auto& C : Cases) {
    const std::string Name = std::string(InstallScopeName(C.Scope)) + (C.AdminRequired ? " admin-required" : "") +
                             " rights " + std::to_string(C.Rights) + (C.Vista ? "" : " before Vista") + " prompt " +
                             std::to_string(C.Prompt);
    // Set inside the callback, so it shows whether the decision really went as far as the prompt.
    bool Asked = false;
    // The callback stands for the elevated run. No value means that the user declined, and a
    // number is the exit code of the run; 7 is chosen to be recognisable when it comes back in
    // ExitCode.
    const TScopeOutcome Outcome =
        DecideInstallScope({C.Scope, C.AdminRequired, C.Rights, C.Vista}, [&]() -> std::optional<unsigned long> {
          Asked = true;
          if (C.Prompt == Declined) return std::nullopt;
          return 7;
        });
    EXPECT_EQ(C.Prompt != NotAsked, Asked) << Name;
    EXPECT_EQ(C.Kind, Outcome.Kind) << Name;
    if (Outcome.Kind == K::ElevatedRunEnded) {
      EXPECT_EQ(7u, Outcome.ExitCode) << Name;
    }
    // A refused run, or one that handed over to an elevated copy, writes nothing in this process.
    // The PerMachine column of such cases is therefore not looked at.
    if (Outcome.Kind != K::Install) continue;
    EXPECT_EQ(C.PerMachine, Outcome.PerMachine) << Name;

    // The outcome is carried into the global flag because WriteUninstallKey and GetShellFolder are
    // called without a scope of their own.
    Platform.PerMachine = Outcome.PerMachine;
    ClearShellFolderCache();
    WriteUninstallKey(State);
    EXPECT_EQ(C.PerMachine, KeyExists(HKEY_LOCAL_MACHINE, Key("_cw1"))) << Name;
    EXPECT_EQ(!C.PerMachine, KeyExists(HKEY_CURRENT_USER, Key("_cw1"))) << Name;
    for (HKEY R : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) RegDeleteKeyTree(R, Key("_cw1"));
    // An installation for the user gets the same desktop whether it asks for the common or the
    // user's folder; one for the machine gets two different ones.
    EXPECT_EQ(!C.PerMachine, GetShellFolder(true, sfDesktop) == GetShellFolder(false, sfDesktop)) << Name;
  }
  UnloadShellFolderLibrary();
  ClearShellFolderCache();
  Platform = Saved;
}

// Wine's own token: an administrator's, elevated.
TEST(ProcessToken, WinesTokenIsAnElevatedAdministrators) {
  // Reads the real token of the test process, unlike the cases above, so the result depends on the
  // account the tests run under.
  const TProcessToken Token = ReadProcessToken();
  EXPECT_TRUE(Token.AdministratorsMember);
  EXPECT_EQ(trElevated, DetectTokenRights());
}

}  // namespace
}  // namespace cw::test
