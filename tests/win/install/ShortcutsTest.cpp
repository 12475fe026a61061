// The shortcut step on a real machine: shell links read back through the shell's link object,
// their uninstall records, the uninstall icon rule, errors that do not end the installation,
// and the Program Manager path through Wine's own "PROGMAN" DDE service.
// Resource lock: progman_dde
#include "install/win/Shortcuts.h"

#include <objbase.h>
#include <shlobj.h>
#include <ddeml.h>

#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "common/RunState.h"
#include "common/ShellFolders.h"
#include "common/win/ShellFolderLibrary.h"
#include "forms/Application.h"
#include "install/InstallProgress.h"
#include "install/win/UndoOperations.h"

namespace cw::test {
namespace {

// IconIndex and ShowCmd start at -1, so a link that was never read cannot pass for one that holds
// 0 or SW_SHOWNORMAL (1).
struct TLinkFields {
  std::string Target, Arguments, WorkingDir, IconFile, Description;
  int IconIndex = -1, ShowCmd = -1;
  WORD HotKey = 0;
};

// The show command as saved in the link's header (Wine's link object does not read it back).
int SavedShowCmd(const std::string& Filename) {
  const std::string Bytes = ReadFileText(Filename);
  // Both bytes read below must exist, and 0x40 covers them. A shorter file gives -1, which no test
  // expects.
  if (Bytes.size() < 0x40) return -1;
  // The value is little-endian: bytes 07 00 give 7, SW_SHOWMINNOACTIVE. Without the casts a byte
  // of 0x80 or more could be sign-extended and spoil the result.
  return static_cast<uint8_t>(Bytes[0x3C]) | static_cast<uint8_t>(Bytes[0x3D]) << 8;
}

// The fields of a saved link as the shell's link object reads them; Target "<unreadable>" when
// it cannot be loaded.
TLinkFields ReadLink(const std::string& Filename) {
  TLinkFields F;
  F.Target = "<unreadable>";
  IShellLinkA* Link = nullptr;
  // COM must already be initialised on this thread; otherwise the creation fails and the caller
  // sees "<unreadable>".
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                              reinterpret_cast<void**>(&Link))))
    return F;
  IPersistFile* File = nullptr;
  std::wstring Wide(Filename.begin(), Filename.end());
  if (SUCCEEDED(Link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&File))) &&
      SUCCEEDED(File->Load(Wide.c_str(), STGM_READ))) {
    char Buffer[MAX_PATH * 2];
    auto Text = [&](auto Get) {
      // Emptied before each getter, so one that fails or writes nothing yields "" and not the text
      // of the field read before it.
      Buffer[0] = '\0';
      Get();
      return std::string(Buffer);
    };
    // SLGP_RAWPATH returns the path as stored, with environment variables left unexpanded.
    F.Target = Text([&] { Link->GetPath(Buffer, sizeof Buffer, nullptr, SLGP_RAWPATH); });
    F.Arguments = Text([&] { Link->GetArguments(Buffer, sizeof Buffer); });
    F.WorkingDir = Text([&] { Link->GetWorkingDirectory(Buffer, sizeof Buffer); });
    F.Description = Text([&] { Link->GetDescription(Buffer, sizeof Buffer); });
    F.IconFile = Text([&] { Link->GetIconLocation(Buffer, sizeof Buffer, &F.IconIndex); });
    F.ShowCmd = SavedShowCmd(Filename);
    Link->GetHotkey(&F.HotKey);
  }
  // File is still null when QueryInterface failed, while Link is known to exist from here on.
  if (File) File->Release();
  Link->Release();
  return F;
}

// "type:flags:string|string" for every record, to compare whole logs at once.
std::vector<std::string> LogLines(const TUninstallLog& Log) {
  std::vector<std::string> Lines;
  for (const TUndoRecord& Rec : Log.Entries()) {
    std::string Line = std::to_string(Rec.Typ) + ":" + std::to_string(Rec.ExtraData) + ":";
    std::vector<std::string> S(4);
    // N is the number of strings the record holds, and only those are joined. A trailing "|" in an
    // expected line therefore means a second, empty string, as in the .lnk records; the .pif
    // records have one string and no bar.
    const int N = DecodeEntryStrings(Rec, S);
    for (int I = 0; I < N; ++I) Line += (I ? "|" : "") + S[static_cast<size_t>(I)];
    Lines.push_back(Line);
  }
  return Lines;
}

// Builds an expected entry in the format of LogLines. The flags come out in decimal, so 0x20
// appears as ":32:" on both sides.
std::string Line(uint16_t Typ, int32_t Flags, const std::string& Strings) {
  return std::to_string(Typ) + ":" + std::to_string(Flags) + ":" + Strings;
}

// Runs InstallShortcuts against the real Programs folder. SetupData, Platform, MessageTable and
// Application are shared by the whole program, so SetUp gives them known values and TearDown puts
// them back for the tests that follow.
class Shortcuts : public ::testing::Test {
protected:
  TTestFacts Facts;
  TRunOutcome Outcome;
  TTestChoices Choices;
  TInstallProgress Progress;
  void SetUp() override {
    SetupData = TSetupData{};
    SetupData.InstallHeader.ProductName = "Shortcut Test";
    // Chooses shell links; the Program Manager tests switch it off after SetUp.
    Platform.UsingNewGUI = true;
    Choices.NoIcons = false;
    Choices.Components.clear();
    Choices.Tasks.clear();
    // The group is a real folder in the common menu, so a unique name keeps runs from meeting each
    // other's links.
    Choices.Group = "CW Shortcut Test " + UniqueSuffix();
    Progress.ResetGauge(1000000);
    Target = Dir.File("app.exe");
    CopyFixture("cwfix_v1.exe", Target);
    // With the product name above, the default uninstall icon is called "Remove Shortcut Test".
    MessageTable.Texts[msgDefaultUninstallIconName] = "Remove %1";
    // Errors are collected instead of displayed. The handler captures this fixture, so TearDown
    // has to remove it before the fixture is gone.
    Application.ShowException = [this](const std::string& Text) { Shown.push_back(Text); };
    ClearShellFolderCache();
    LoadShellFolderLibrary();
  }
  void TearDown() override {
    Application.ShowException = nullptr;
    MessageTable.Texts[msgDefaultUninstallIconName] = "msgDefaultUninstallIconName[%1|%2|%3]";
    Platform.UsingNewGUI = true;
    // GroupDir asks for the shell's Programs folder, so this comes before the folder library is
    // unloaded and the cache cleared.
    DeleteTree(GroupDir());
    SetupData = TSetupData{};
    UnloadShellFolderLibrary();
    ClearShellFolderCache();
  }

  // {group} of a common (not personal) menu.
  std::string GroupDir() const { return AddBackslash(GetShellFolder(true, sfPrograms)) + Choices.Group; }

  // The reference points into the list, and adding another entry may move the items. Finish
  // setting one icon before calling AddIcon again.
  TShortcutItem& AddIcon(const std::string& Name) {
    TShortcutItem Item;
    Item.ShortcutName = Name;
    Item.Filename = Target;
    SetupData.ItemLists.Shortcuts.push_back(Item);
    return SetupData.ItemLists.Shortcuts.back();
  }
  void MakeUninstallable() {
    SetupData.InstallHeader.Options.Include(hfUninstallable);
    // Nothing here creates this file; the uninstall link is made and read back without its target
    // being there.
    State.UninstallerExePath = Dir.File("unins000.exe");
  }

  TTempDir Dir;
  std::string Target;
  // Built from the members declared above it, which must stay ahead of it. Tests change Choices
  // after this point and the step follows them, and they read Progress once it has run.
  TInstallState State{Win32UndoOperations(), Facts, Outcome, Choices, Progress};
  std::vector<std::string> Shown;
};

TEST_F(Shortcuts, LinkCarriesEveryFieldAndIsRecordedForUninstall) {
  // The name has no extension, as the step adds ".lnk" itself, and the folder "Menu" does not
  // exist yet.
  TShortcutItem& Icon = AddIcon(Dir.File("Menu\\My App"));
  Icon.Parameters = "/x \"two words\"";
  Icon.WorkingDir = Dir.Path;
  Icon.IconFilename = Target;
  Icon.IconIndex = 2;
  Icon.ShowCmd = SW_SHOWMINNOACTIVE;
  // The high byte is HOTKEYF_CONTROL (2) plus HOTKEYF_ALT (4), the low byte the key code 0x41 for
  // A.
  Icon.HotKey = 0x0641;  // Shift+A
  Icon.Comment = "Starts the application";

  InstallShortcuts(State);

  const std::string Lnk = Dir.File("Menu\\My App.lnk");
  const TLinkFields F = ReadLink(Lnk);
  EXPECT_EQ(Target, F.Target);
  EXPECT_EQ("/x \"two words\"", F.Arguments);
  EXPECT_EQ(Dir.Path, F.WorkingDir);
  EXPECT_EQ(Target, F.IconFile);
  EXPECT_EQ(2, F.IconIndex);
  EXPECT_EQ(SW_SHOWMINNOACTIVE, F.ShowCmd);
  EXPECT_EQ(0x0641, F.HotKey);
  EXPECT_EQ("Starts the application", F.Description);
  // The folder of an icon outside the group is created but never logged.
  EXPECT_EQ((std::vector<std::string>{Line(utDeleteInstalledFile, 0x20, Lnk + "|"),
                                      Line(utDeleteInstalledFile, 0x20, Dir.File("Menu\\My App.pif"))}),
            LogLines(State.InstallLog));
  // One shortcut moves the gauge by 1000.
  EXPECT_EQ(1000, Progress.Gauge().Position);
  EXPECT_TRUE(Shown.empty());
}

TEST_F(Shortcuts, EmptyFieldsAndHotKeyZeroAreLeftUnset) {
  AddIcon(Dir.File("Plain"));
  InstallShortcuts(State);
  const TLinkFields F = ReadLink(Dir.File("Plain.lnk"));
  EXPECT_EQ(Target, F.Target);
  EXPECT_EQ("", F.Arguments);
  EXPECT_EQ("", F.Description);
  EXPECT_EQ(0, F.HotKey);
  // The entry's ShowCmd is not set in this test, so this checks that the default reaches the file
  // as 1.
  EXPECT_EQ(SW_SHOWNORMAL, F.ShowCmd);
}

TEST_F(Shortcuts, GroupFolderIsLoggedEvenWhenItExistedAndGetsTheUninstallIcon) {
  // The folder is there before the step runs, yet its record is expected all the same, so that
  // uninstalling removes the group.
  CreateDirectoryA(GroupDir().c_str(), nullptr);
  AddIcon("{group}\\Tool");
  MakeUninstallable();
  SetupData.InstallHeader.Options.Include(hfAlwaysUninstallShortcut);
  // With this off, only hfAlwaysUninstallShortcut can bring about the uninstall icon.
  State.CreateUninstallIcon = false;

  InstallShortcuts(State);

  const std::string Group = GroupDir();
  EXPECT_EQ(Target, ReadLink(Group + "\\Tool.lnk").Target);
  const TLinkFields Uninstall = ReadLink(Group + "\\Remove Shortcut Test.lnk");
  EXPECT_EQ(State.UninstallerExePath, Uninstall.Target);
  EXPECT_EQ(SW_SHOWNORMAL, Uninstall.ShowCmd);
  const int32_t DirFlags = DeleteDirFlag::IsDir | DeleteDirFlag::NotifyShell;
  // The group's directory record comes before each icon made in it, so it appears twice: for Tool
  // and again for the uninstall icon.
  EXPECT_EQ((std::vector<std::string>{
                Line(utDeleteDirOrPattern, DirFlags, Group), Line(utDeleteInstalledFile, 0x20, Group + "\\Tool.lnk|"),
                Line(utDeleteInstalledFile, 0x20, Group + "\\Tool.pif"), Line(utDeleteDirOrPattern, DirFlags, Group),
                Line(utDeleteInstalledFile, 0x20, Group + "\\Remove Shortcut Test.lnk|"),
                Line(utDeleteInstalledFile, 0x20, Group + "\\Remove Shortcut Test.pif")}),
            LogLines(State.InstallLog));
  // The uninstall icon counts like an ordinary one: 2 x 1000.
  EXPECT_EQ(2000, Progress.Gauge().Position);
}

// Taken together the cases say: the icon is made when the product is uninstallable, icons are not
// refused, and either the header's option or CreateUninstallIcon asks for it.
TEST_F(Shortcuts, UninstallIconRule) {
  struct TCase {
    bool Uninstallable, Always, CreateUninstallIcon, NoIcons, Expected;
    const char* ShortcutName;
  } Cases[] = {
      {true, false, false, false, false, ""},        // new shell, not asked for
      {true, true, false, false, true, ""},          // always wanted
      {true, false, true, false, true, ""},          // Program Manager systems
      {true, true, true, true, false, ""},           // the user chose no icons
      {false, true, true, false, false, ""},         // nothing to uninstall
      {true, true, false, false, true, "Take away"},  // the header's own name
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::to_string(&C - Cases));
    // MakeUninstallable only adds its option, so the options of the previous case must go first.
    // UninstallerExePath stays set from earlier cases, which shows in the fifth one that the
    // option decides and not the path.
    SetupData.InstallHeader.Options = {};
    if (C.Uninstallable) MakeUninstallable();
    if (C.Always) SetupData.InstallHeader.Options.Include(hfAlwaysUninstallShortcut);
    SetupData.InstallHeader.UninstallShortcutName = C.ShortcutName;
    State.CreateUninstallIcon = C.CreateUninstallIcon;
    Choices.NoIcons = C.NoIcons;
    InstallShortcuts(State);
    const std::string Name = *C.ShortcutName ? C.ShortcutName : "Remove Shortcut Test";
    EXPECT_EQ(C.Expected, Exists(GroupDir() + "\\" + Name + ".lnk"));
    // Otherwise a link made by one case would still be found by the next.
    DeleteTree(GroupDir());
  }
}

TEST_F(Shortcuts, EntrySelection) {
  // Refusing icons drops only the entries tied to no task: NoTask is skipped, while DesktopTask is
  // made because its task is selected.
  Choices.NoIcons = true;
  Choices.Tasks = {"desktop"};
  AddIcon(Dir.File("NoTask"));
  AddIcon(Dir.File("DesktopTask")).Tasks = "desktop";
  AddIcon(Dir.File("OtherTask")).Tasks = "quicklaunch";
  AddIcon(Dir.File("Missing")).Filename = Dir.File("missing.exe");
  // back() is still the "Missing" entry. Its task is selected, so the absent target alone must
  // keep it out.
  SetupData.ItemLists.Shortcuts.back().Tasks = "desktop";
  SetupData.ItemLists.Shortcuts.back().Options.Include(scOnlyIfTargetExists);
  TShortcutItem& Kept = AddIcon(Dir.File("Kept"));
  Kept.Tasks = "desktop";
  Kept.Options.Include(scNeverUninstall);

  InstallShortcuts(State);

  EXPECT_FALSE(Exists(Dir.File("NoTask.lnk")));
  EXPECT_TRUE(Exists(Dir.File("DesktopTask.lnk")));
  EXPECT_FALSE(Exists(Dir.File("OtherTask.lnk")));
  EXPECT_FALSE(Exists(Dir.File("Missing.lnk")));
  EXPECT_TRUE(Exists(Dir.File("Kept.lnk")));
  EXPECT_EQ(2, State.InstallLog.Count());  // DesktopTask's two records; Kept has none
}

TEST_F(Shortcuts, TargetLookedUpUnderAppPaths) {
  // A unique name cannot collide with a program that is really registered on the machine.
  const std::string ExeName = "cwshortcuttest" + UniqueSuffix() + ".exe";
  const std::string Key = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\" + ExeName;
  TRegKey K;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_LOCAL_MACHINE, Key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                                           K.Receive(), nullptr));
  RegSetValueExA(K.Get(), "", 0, REG_SZ, reinterpret_cast<const BYTE*>(Target.c_str()),
                 static_cast<DWORD>(Target.size() + 1));
  K.Reset();
  EXPECT_EQ(Target, LookUpAppPath(ExeName));
  // A name that is not registered comes back unchanged.
  EXPECT_EQ("unregistered.exe", LookUpAppPath("unregistered.exe"));

  TShortcutItem& Icon = AddIcon(Dir.File("ByAppPath"));
  Icon.Filename = ExeName;
  Icon.Options.Include(scUseAppPaths);
  // The existence check has to see the path found in the registry; checking the bare name would
  // skip the icon.
  Icon.Options.Include(scOnlyIfTargetExists);
  InstallShortcuts(State);
  RegDeleteKeyTree(HKEY_LOCAL_MACHINE, Key);
  // The link holds the resolved path, so it can be read after the key is deleted.
  EXPECT_EQ(Target, ReadLink(Dir.File("ByAppPath.lnk")).Target);
}

TEST_F(Shortcuts, ALinkTheShellCannotSaveIsNotReportedAndStillRecorded) {
  // A directory in the way of the link file: the shell's save fails.
  CreateDirectoryA(Dir.File("Blocked.lnk").c_str(), nullptr);
  AddIcon(Dir.File("Blocked"));
  // Proves that saving really fails here. Without this call, the silence checked below could also
  // mean that the link had been made.
  EXPECT_FALSE(CreateShellLink(Dir.File("Blocked.lnk"), "", Target, "", "", "", 0, 1, 0));
  InstallShortcuts(State);
  EXPECT_TRUE(Shown.empty());
  EXPECT_EQ((std::vector<std::string>{Line(utDeleteInstalledFile, 0x20, Dir.File("Blocked.lnk") + "|"),
                                      Line(utDeleteInstalledFile, 0x20, Dir.File("Blocked.pif"))}),
            LogLines(State.InstallLog));
}

TEST_F(Shortcuts, AnErrorEndsTheIconsButNotTheUninstallIconNorTheInstallation) {
  AddIcon(Dir.File("First"));
  // The brace is never closed, so expanding the comment raises an error before this link is
  // written.
  AddIcon(Dir.File("Broken")).Comment = "{unterminated";
  AddIcon(Dir.File("Never"));
  MakeUninstallable();
  SetupData.InstallHeader.Options.Include(hfAlwaysUninstallShortcut);

  EXPECT_NO_THROW(InstallShortcuts(State));

  EXPECT_TRUE(Exists(Dir.File("First.lnk")));
  EXPECT_FALSE(Exists(Dir.File("Broken.lnk")));
  EXPECT_FALSE(Exists(Dir.File("Never.lnk")));
  // The uninstall icon is handled apart from the list, so the error that stopped "Never" does not
  // stop it.
  EXPECT_TRUE(Exists(GroupDir() + "\\Remove Shortcut Test.lnk"));
  ASSERT_EQ(1u, Shown.size());
  EXPECT_TRUE(Contains(Shown[0], "msgErrorInternal[C104"));
}

// ---- Program Manager (systems before Windows 4) ----

TEST_F(Shortcuts, ProgramManagerCommands) {
  // The flag adds ",0" to the group commands, which tells Program Manager to use a personal group.
  EXPECT_EQ("[CreateGroup(\"Tools\")]", CreateGroupCommandText("Tools", false));
  EXPECT_EQ("[CreateGroup(\"Tools\",0)]", CreateGroupCommandText("Tools", true));
  EXPECT_EQ("[ShowGroup(\"Tools\",5)]", ShowGroupCommandText("Tools", false));
  EXPECT_EQ("[ShowGroup(\"Tools\",5,0)]", ShowGroupCommandText("Tools", true));
  EXPECT_EQ("[AddItem(C:\\a.exe,\"A\",,,,,,0)]", AddItemCommand("A", "C:\\a.exe", "", "", "", 0, 1, 0));
  // Blanks decide the quoting of the program path, and the parameters stay outside the quotes. The
  // two empty fields after icon index 3 are the item's position; 1601 is the hot key 0x0641, and
  // the minimized show command is sent as the final 1.
  EXPECT_EQ("[AddItem(\"C:\\My App\\a.exe\" /s,\"A b\",\"C:\\i.ico\",3,,,\"C:\\Work\",1601,1)]",
            AddItemCommand("A b", "C:\\My App\\a.exe", "/s", "C:\\Work", "C:\\i.ico", 3, SW_SHOWMINNOACTIVE, 1601));
}

// The test kit's stand-in for Program Manager (Wine's shell does not serve "PROGMAN"), started
// for one test: it records every command it executes.
class TProgmanServer {
public:
  explicit TProgmanServer(const std::string& LogFile) : LogFile(LogFile) {
    STARTUPINFOA Startup{};
    Startup.cb = sizeof Startup;
    PROCESS_INFORMATION Info{};
    // CreateProcess takes the command line as a writable buffer, so it is kept in a string that is
    // not const.
    std::string CommandLine = "\"" + ProgramDir() + "ddeserver.exe\" \"" + LogFile + "\" 120";
    // On failure Process stays empty and the ready file never appears, so Ready() returns false
    // and the test stops at its ASSERT.
    if (!CreateProcessA(nullptr, CommandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &Startup, &Info))
      return;
    CloseHandle(Info.hThread);
    Process.Reset(Info.hProcess);
    // Waits at most 200 x 50 ms, ten seconds, for the server to announce itself; a client
    // connecting earlier could find no service.
    for (int I = 0; I < 200 && !Exists(LogFile + ".ready"); ++I) Sleep(50);
  }
  ~TProgmanServer() {
    // The stop file asks the server to end. It gets ten seconds and is then killed, so that it
    // cannot answer "PROGMAN" in later tests. This runs before the fixture removes its temporary
    // directory.
    WriteFileBytes(LogFile + ".stop", "", 0);
    if (Process && WaitForSingleObject(Process.Get(), 10000) != WAIT_OBJECT_0) TerminateProcess(Process.Get(), 1);
  }
  bool Ready() const { return Exists(LogFile + ".ready"); }
  std::vector<std::string> Commands() const {
    std::vector<std::string> Lines;
    const std::string Text = ReadFileText(LogFile);
    for (size_t At = 0; At < Text.size();) {
      const size_t End = Text.find('\n', At);
      // Without a final newline End is npos, and substr then stops at the end of the text. "a\nb"
      // gives two lines, "a\n" only one.
      Lines.push_back(Text.substr(At, End - At));
      At = End == std::string::npos ? Text.size() : End + 1;
    }
    return Lines;
  }

private:
  std::string LogFile;
  TKernelHandle Process;
};

TEST_F(Shortcuts, ProgramGroupThroughProgramManager) {
  TProgmanServer Progman(Dir.File("progman.log"));
  ASSERT_TRUE(Progman.Ready());
  Platform.UsingNewGUI = false;
  TShortcutItem& Tool = AddIcon("{group}\\Tool");
  Tool.Parameters = "/run";
  Tool.WorkingDir = Dir.Path;
  Tool.IconFilename = Target;
  Tool.IconIndex = 1;
  Tool.HotKey = 0x0654;
  Tool.ShowCmd = SW_SHOWMINNOACTIVE;
  // Under Program Manager an icon without {group} still lands in the program group, under its own
  // name.
  AddIcon("Outside Title").Options.Include(scNeverUninstall);
  MakeUninstallable();
  State.CreateUninstallIcon = true;

  InstallShortcuts(State);

  // Shown[0] is evaluated only when the assertion fails, and then the list has an element.
  ASSERT_TRUE(Shown.empty()) << Shown[0];
  const std::string G = Choices.Group, Create = "[CreateGroup(\"" + G + "\")]";
  const std::string Uninstaller = AddQuotes(State.UninstallerExePath);
  // Two commands open the group, then each of the three icons takes two. ReplaceItem removes an
  // older item of that name, and the CreateGroup repeated before AddItem makes the group active
  // again, so the item goes into the right one. The hot key 0x0654 is sent as 1620.
  EXPECT_EQ((std::vector<std::string>{
                Create, "[ShowGroup(\"" + G + "\",5)]", "[ReplaceItem(\"Tool\")]",
                Create + "[AddItem(" + Target + " /run,\"Tool\",\"" + Target + "\",1,,,\"" + Dir.Path + "\",1620,1)]",
                "[ReplaceItem(\"Outside Title\")]", Create + "[AddItem(" + Target + ",\"Outside Title\",,,,,,0)]",
                "[ReplaceItem(\"Remove Shortcut Test\")]",
                Create + "[AddItem(" + Uninstaller + ",\"Remove Shortcut Test\",,,,,,0)]"}),
            Progman.Commands());
  // One record for the group and one for each item, except "Outside Title", which is never
  // uninstalled but still counts in the gauge below.
  EXPECT_EQ((std::vector<std::string>{Line(utDeleteMenuEntry, 0, G + "|"), Line(utDeleteMenuEntry, 0, G + "|Tool"),
                                      Line(utDeleteMenuEntry, 0, G + "|Remove Shortcut Test")}),
            LogLines(State.InstallLog));
  EXPECT_EQ(3000, Progress.Gauge().Position);
}

TEST_F(Shortcuts, PersonalGroupOnNT) {
  TProgmanServer Progman(Dir.File("progman.log"));
  ASSERT_TRUE(Progman.Ready());
  Platform.UsingNewGUI = false;
  const bool WasNT = Platform.OnNTPlatform;
  Platform.OnNTPlatform = true;
  SetupData.InstallHeader.Options.Include(hfUsePersonalMenu);
  AddIcon("{group}\\Tool");
  InstallShortcuts(State);
  // TearDown does not restore this flag, so it is put back before an ASSERT can leave the test.
  Platform.OnNTPlatform = WasNT;
  const std::vector<std::string> Commands = Progman.Commands();
  ASSERT_EQ(4u, Commands.size());
  EXPECT_EQ("[CreateGroup(\"" + Choices.Group + "\",0)]", Commands[0]);
  EXPECT_EQ("[ShowGroup(\"" + Choices.Group + "\",5,0)]", Commands[1]);
  // A position of 0 means that the command starts with this text, so the personal form of
  // CreateGroup also precedes the item.
  EXPECT_EQ(0u, Commands[3].find(Commands[0] + "[AddItem("));
}

// DdeInitialize requires a callback, but a client that only connects has nothing to answer.
HDDEDATA CALLBACK IgnoreDdeEvents(UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR, ULONG_PTR) {
  return nullptr;
}

// Some service answers "PROGMAN" in this session (a stand-in left by another run, or the shell).
bool ProgmanAnswers() {
  // Must be 0 for a first initialisation; another value would be taken for an existing instance.
  DWORD Inst = 0;
  if (DdeInitializeA(&Inst, IgnoreDdeEvents, APPCMD_CLIENTONLY, 0) != DMLERR_NO_ERROR) return false;
  HSZ Name = DdeCreateStringHandleA(Inst, "PROGMAN", CP_WINANSI);
  // Program Manager uses the same name for service and topic.
  HCONV Conv = DdeConnect(Inst, Name, Name, nullptr);
  if (Conv) DdeDisconnect(Conv);
  DdeFreeStringHandle(Inst, Name);
  DdeUninitialize(Inst);
  return Conv != nullptr;
}

TEST_F(Shortcuts, NoProgramManagerIsShownAndTheInstallationGoesOn) {
  // A running service would accept the commands, and the error this test waits for would not
  // occur.
  if (ProgmanAnswers()) GTEST_SKIP() << "a Program Manager DDE service runs in this Wine session";
  Platform.UsingNewGUI = false;
  AddIcon("{group}\\Tool");
  EXPECT_NO_THROW(InstallShortcuts(State));
  ASSERT_EQ(1u, Shown.size());
  EXPECT_TRUE(Contains(Shown[0], "msgErrorFunctionFailed[DdeConnect|"));
  // The connection fails before anything is made, so there is nothing to undo.
  EXPECT_EQ(0, State.InstallLog.Count());
}

}  // namespace
}  // namespace cw::test
