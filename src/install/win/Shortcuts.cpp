#include "install/win/Shortcuts.h"

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include "base/Exceptions.h"
#include "common/ConstantExpansion.h"
#include "common/EntrySelection.h"
#include "common/ErrorMessages.h"
#include "common/PathNames.h"
#include "common/RunState.h"
#include "common/TextHelpers.h"
#include "common/win/ComUse.h"
#include "common/win/FileSystem.h"
#include "common/win/FsRedirection.h"
#include "common/win/Handles.h"
#include "common/win/Registry.h"
#include "common/win/WideString.h"
#include "forms/Application.h"
#include "install/EntryView.h"
#include "install/InstallProgress.h"
#include "install/win/DDE.h"
#include "install/win/InstallSteps.h"
#include "install/win/PifFile.h"

namespace cw {
namespace {

const char* const GroupPrefix = "{group}\\";
// Has to match the length of GroupPrefix: seven characters for {group} and one backslash.
constexpr size_t GroupPrefixLength = 8;
constexpr int32_t ShowMinNoActive = 7;  // SW_SHOWMINNOACTIVE

bool StartsWithGroupPrefix(const std::string& Name) { return Name.compare(0, GroupPrefixLength, GroupPrefix) == 0; }

// One icon at a time, in the mode of the run. In program-group mode it holds the conversation
// with Program Manager, which ends with it.
class TShortcutMaker {
public:
  TShortcutMaker(TUninstallLog& Log, const std::string& Group, TInstallProgress& Progress)
      : Log(Log), Group(Group), Progress(Progress), GroupMode(!Platform.UsingNewGUI) {}
  ~TShortcutMaker() {
    if (Conv) DDE().Disconnect(Conv);
    if (Service) DDE().FreeStringHandle(Service);
  }
  TShortcutMaker(const TShortcutMaker&) = delete;
  TShortcutMaker& operator=(const TShortcutMaker&) = delete;

  // Program-group mode: connects to Program Manager, creates and shows the group.
  void OpenProgramGroup();
  void MakeShortcut(const std::string& Name, const std::string& Description, const std::string& Path,
                    const std::string& Parameters, const std::string& WorkingDir, const std::string& IconFilename,
                    int32_t IconIndex, int32_t ShowCmd, bool NeverUninstall, uint8_t CloseOnExit, uint16_t HotKey);

  bool InGroupMode() const { return GroupMode; }

  // The file system the next shortcut's target is in.
  TView TargetView = TView::Bits32;

private:
  void MakeGroupItem(std::string Name, const std::string& Path, const std::string& Parameters,
                     const std::string& WorkingDir, const std::string& IconFilename, int32_t IconIndex,
                     int32_t ShowCmd, bool NeverUninstall, uint16_t HotKey);
  void MakeLink(const std::string& Name, const std::string& Description, const std::string& Path,
                const std::string& Parameters, const std::string& WorkingDir, const std::string& IconFilename,
                int32_t IconIndex, int32_t ShowCmd, bool NeverUninstall, uint8_t CloseOnExit, uint16_t HotKey);

  TUninstallLog& Log;
  const std::string Group;  // the program group's name
  TInstallProgress& Progress;
  const bool GroupMode;
  HSZ Service = nullptr;
  HCONV Conv = nullptr;
  // Built once by OpenProgramGroup and sent again in front of each AddItem command.
  std::string CreateGroupCommand;
};

void TShortcutMaker::OpenProgramGroup() {
  Service = DDE().CreateStringHandle(ProgmanService);
  Conv = DDE().Connect(Service, Service);
  // On NT a personal menu asks for the user's own group rather than a common one.
  const bool Personal = SetupData.InstallHeader.Options.Contains(hfUsePersonalMenu) && Platform.OnNTPlatform;
  CreateGroupCommand = CreateGroupCommandText(Group, Personal);
  DDE().Execute(Conv, CreateGroupCommand, false);
  DDE().Execute(Conv, ShowGroupCommandText(Group, Personal), false);
  Log.AddEntry(utDeleteMenuEntry, {Group, ""}, 0);
}

void TShortcutMaker::MakeShortcut(const std::string& Name, const std::string& Description, const std::string& Path,
                                  const std::string& Parameters, const std::string& WorkingDir,
                                  const std::string& IconFilename, int32_t IconIndex, int32_t ShowCmd,
                                  bool NeverUninstall, uint8_t CloseOnExit, uint16_t HotKey) {
  if (GroupMode)
    MakeGroupItem(Name, Path, Parameters, WorkingDir, IconFilename, IconIndex, ShowCmd, NeverUninstall, HotKey);
  else
    MakeLink(Name, Description, Path, Parameters, WorkingDir, IconFilename, IconIndex, ShowCmd, NeverUninstall,
             CloseOnExit, HotKey);
  Progress.SetProgress(false, 1000);
}

void TShortcutMaker::MakeGroupItem(std::string Name, const std::string& Path, const std::string& Parameters,
                                   const std::string& WorkingDir, const std::string& IconFilename,
                                   int32_t IconIndex, int32_t ShowCmd, bool NeverUninstall, uint16_t HotKey) {
  if (StartsWithGroupPrefix(Name)) Name.erase(0, GroupPrefixLength);
  // Program Manager does not process ReplaceItem for an item that does not exist yet.
  DDE().Execute(Conv, "[ReplaceItem(\"" + Name + "\")]", true);

  DDE().Execute(Conv,
                CreateGroupCommand +
                    AddItemCommand(Name, Path, Parameters, WorkingDir, IconFilename, IconIndex, ShowCmd, HotKey),
                false);

  if (!NeverUninstall) Log.AddEntry(utDeleteMenuEntry, {Group, Name}, 0);
}

void TShortcutMaker::MakeLink(const std::string& Name, const std::string& Description, const std::string& Path,
                              const std::string& Parameters, const std::string& WorkingDir,
                              const std::string& IconFilename, int32_t IconIndex, int32_t ShowCmd,
                              bool NeverUninstall, uint8_t CloseOnExit, uint16_t HotKey) {
  const bool IsGroupIcon = StartsWithGroupPrefix(Name);
  const std::string BaseName = ExpandConstants(Name);
  const std::string LinkFile = BaseName + ".lnk", PifFile = BaseName + ".pif";

  // The program group's folder is removed at uninstall even when it existed; the folders of
  // other icons (desktop, Start Menu root) are never logged.
  TCreateDirOptions DirOptions = cdoNotifyShell;
  DirOptions |= NeverUninstall || !IsGroupIcon ? cdoNeverUninstall : cdoAlwaysUninstall;
  CreateInstallDir(Log, ExtractFilePath(LinkFile), DirOptions);

  DeleteFileA(LinkFile.c_str());
  DeleteFileA(PifFile.c_str());
  const bool Saved =
      CreateShellLink(LinkFile, Description, Path, Parameters, WorkingDir, IconFilename, IconIndex, ShowCmd, HotKey,
                      TargetView);
  // For an MS-DOS program the shell writes a .pif instead of the link.
  if (Saved && CloseOnExit != 0 && !FileOrDirExists(LinkFile) && FileOrDirExists(PifFile)) {
    try {
      ModifyPifFile(PifFile, CloseOnExit == 1);
    } catch (const std::exception&) {
    }
  }

  SHChangeNotify(SHCNE_CREATE, SHCNF_PATH, LinkFile.c_str(), nullptr);
  const std::string LinkDir = RemoveBackslash(ExtractFilePath(LinkFile));
  SHChangeNotify(SHCNE_UPDATEDIR, SHCNF_PATH | SHCNF_FLUSH, LinkDir.c_str(), nullptr);

  if (!NeverUninstall) {
    Log.AddEntry(utDeleteInstalledFile, {LinkFile, ""}, DeleteFileFlag::NotifyShell);
    Log.AddEntry(utDeleteInstalledFile, {PifFile}, DeleteFileFlag::NotifyShell);
  }
}

bool UninstallIconWanted(const TInstallState& State) {
  const auto& Options = SetupData.InstallHeader.Options;
  return !State.Choices.NoIcons && Options.Contains(hfUninstallable) &&
         (Options.Contains(hfAlwaysUninstallShortcut) || State.CreateUninstallIcon);
}

// Every icon entry that applies, in list order.
void MakeIconEntries(TShortcutMaker& Maker, const TInstallChoices& Choices, bool Is64BitInstallMode) {
  for (const TShortcutItem& Entry : SetupData.ItemLists.Shortcuts) {
    if (!ShouldProcessShortcutItem(&Choices.Components, &Choices.Tasks, Choices.NoIcons, Entry)) continue;
    const TView view = ViewOfEntry(Is64BitInstallMode, Entry.Options.Contains(scOtherView));
    std::string Path = ExpandConstants(Entry.Filename);
    if (Entry.Options.Contains(scUseAppPaths)) Path = LookUpAppPath(Path, view);
    if (Entry.Options.Contains(scOnlyIfTargetExists)) {
      TFsRedirection inView(view);
      if (!FileExistsNotDir(Path)) continue;
    }
    Maker.TargetView = view;
    Maker.MakeShortcut(Entry.ShortcutName, ExpandConstants(Entry.Comment), Path, ExpandConstants(Entry.Parameters),
                       ExpandConstants(Entry.WorkingDir), ExpandConstants(Entry.IconFilename), Entry.IconIndex,
                       Entry.ShowCmd, Entry.Options.Contains(scNeverUninstall), Entry.CloseOnExit, Entry.HotKey);
  }
}

void MakeUninstallIcon(TShortcutMaker& Maker, const TInstallState& State) {
  const TInstallHeader& Header = SetupData.InstallHeader;
  const std::string Title = !Header.UninstallShortcutName.empty()
                                ? Header.UninstallShortcutName
                                : FormatMsg1(msgDefaultUninstallIconName, Header.ProductName);
  Maker.TargetView = TView::Bits32;  // the uninstaller is this 32-bit program
  Maker.MakeShortcut(GroupPrefix + Title, "", State.UninstallerExePath, "", "", "", 0, SW_SHOWNORMAL, false, 0, 0);
}

// Shows an error through the application's standard display; the silent abort passes on.
template <typename TBody>
void ShowingErrors(TBody Body) {
  // EAbort needs its own handler in front, since the general one would show it and let the step go
  // on. With nested calls it passes through both levels.
  try {
    Body();
  } catch (const EAbort&) {
    throw;
  } catch (...) {
    Application.HandleException(std::current_exception());
  }
}

}  // namespace

std::string CreateGroupCommandText(const std::string& Group, bool Personal) {
  // The group Tools gives [CreateGroup("Tools")], or [CreateGroup("Tools",0)] when personal.
  return "[CreateGroup(\"" + Group + (Personal ? "\",0)]" : "\")]");
}

std::string ShowGroupCommandText(const std::string& Group, bool Personal) {
  // The group Tools gives [ShowGroup("Tools",5)], or [ShowGroup("Tools",5,0)] when personal.
  return "[ShowGroup(\"" + Group + "\",5" + (Personal ? ",0)]" : ")]");
}

std::string AddItemCommand(const std::string& Name, const std::string& Path, const std::string& Parameters,
                           const std::string& WorkingDir, const std::string& IconFilename, int32_t IconIndex,
                           int32_t ShowCmd, uint16_t HotKey) {
  // The fields are told apart by position, so empty ones keep their commas. For an item Help with
  // no icon, no directory and hot key 0, the text after the command line is ,"Help",,,,,,0)].
  std::string Command = "[AddItem(" + AddQuotes(Path);
  if (!Parameters.empty()) Command += " " + Parameters;
  Command += ",\"" + Name + "\"";
  // Both branches add five commas, so the working directory lands in the same field with or
  // without an icon.
  if (!IconFilename.empty())
    Command += ",\"" + IconFilename + "\"," + std::to_string(IconIndex) + ",,,";
  else
    Command += ",,,,,";
  if (!WorkingDir.empty()) Command += "\"" + WorkingDir + "\"";
  Command += "," + std::to_string(HotKey);
  if (ShowCmd == ShowMinNoActive) Command += ",1";
  return Command + ")]";
}

void InstallShortcuts(TInstallState& State) {
  // An error in the icons ends their loop and the installation goes on with the uninstall icon;
  // an error in the set-up or the uninstall icon ends the step. Neither ends the installation.
  ShowingErrors([&] {
    TShortcutMaker Maker(State.InstallLog, State.Choices.Group, State.Progress);
    if (Maker.InGroupMode()) Maker.OpenProgramGroup();
    ShowingErrors([&] { MakeIconEntries(Maker, State.Choices, State.Facts.Summary.Is64BitInstallMode); });
    if (UninstallIconWanted(State)) MakeUninstallIcon(Maker, State);
  });
}

bool CreateShellLink(const std::string& Filename, const std::string& Description, const std::string& ShortcutTo,
                     const std::string& Parameters, const std::string& WorkingDir,
                     const std::string& IconFilename, int32_t IconIndex, int32_t ShowCmd, uint16_t HotKey,
                     TView TargetView) {
  UseCom();
  // The GUIDs the headers declare with the types (__uuidof): the system's uuid library would
  // link all of its 40 KB of GUIDs for these three.
  TComRef<IShellLinkA> Link;
  HRESULT Result = ComCreateInProcInstance(__uuidof(ShellLink), __uuidof(IShellLinkA), reinterpret_cast<void**>(Link.Receive()));
  if (FAILED(Result)) RaiseComFunctionFailed("CoCreateInstance", Result);
  {
    // The link object looks the target up: in its own file system.
    TFsRedirection inView(TargetView);
    Link->SetPath(ShortcutTo.c_str());
  }
  Link->SetArguments(Parameters.c_str());
  if (!WorkingDir.empty()) Link->SetWorkingDirectory(WorkingDir.c_str());
  if (!IconFilename.empty()) Link->SetIconLocation(IconFilename.c_str(), IconIndex);
  Link->SetShowCmd(ShowCmd);
  if (!Description.empty()) Link->SetDescription(Description.c_str());
  if (HotKey != 0) Link->SetHotkey(HotKey);

  TComRef<IPersistFile> File;
  Result = Link->QueryInterface(__uuidof(IPersistFile), reinterpret_cast<void**>(File.Receive()));
  if (FAILED(Result)) RaiseComFunctionFailed("IShellLink::QueryInterface", Result);
  return SUCCEEDED(File->Save(WideString(Filename).c_str(), TRUE));
}

std::string LookUpAppPath(const std::string& Filename, TView View) {
  std::string Path = Filename;
  TRegKey Key = OpenRegKey(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\" + Filename,
                           KEY_QUERY_VALUE, View);
  if (Key) RegQueryStringValue(Key.Get(), "", Path);
  return Path;
}

}  // namespace cw
