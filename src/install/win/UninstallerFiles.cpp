#include "install/win/UninstallerFiles.h"

#include <windows.h>

#include <algorithm>
#include <array>

#include "base/Exceptions.h"
#include "base/LittleEndian.h"
#include "common/CommaText.h"
#include "common/ConstantExpansion.h"
#include "common/EntrySelection.h"
#include "common/Locale.h"
#include "common/PathNames.h"
#include "common/RunState.h"
#include "common/TextHelpers.h"
#include "common/win/FileSystem.h"
#include "common/win/Handles.h"
#include "common/win/MsgBox.h"
#include "common/win/Registry.h"
#include "common/win/Win32File.h"
#include "install/UninstallerMessages.h"
#include "install/win/InstallSteps.h"
#include "install/win/RegistryIni.h"
#include "install/win/Rollback.h"
#include "install/win/SystemNames.h"
#include "setupdata/Messages.h"
#include "setupdata/SignedProgram.h"

namespace cw {


namespace {

// Numbers run from 0 to 999, just what three digits can hold, so any number read from a file name
// is a valid index into the table of used ones.
constexpr int UninstallerNumberCount = 1000;
const char* const SetupVersionText = "2.0.9 with Zub 2.0.9";

// Compared with the header's LogAppendMode, so the numbers must match the ones stored there.
enum TLogAppendMode : uint8_t { lamAppend = 0, lamNewFile = 1, lamOverwrite = 2 };

const TInstallHeader& Header() { return SetupData.InstallHeader; }

bool IsDigit(char C) { return C >= '0' && C <= '9'; }

std::string UninstallerFileName(const std::string& Dir, int Number, const char* Extension) {
  // "unins", three digits and the null take 9 bytes. The number is padded with zeros: 7 gives
  // "unins007".
  char Name[16];
  wsprintfA(Name, "unins%.3d", Number);
  return AddBackslash(Dir) + Name + Extension;
}

std::array<bool, UninstallerNumberCount> UsedUninstallerNumbers(const std::string& Dir) {
  std::array<bool, UninstallerNumberCount> Used{};
  WIN32_FIND_DATAA Data;
  // The question marks also match letters, so UninstallerFileNumber decides for each name. The
  // extension does not matter: a lone unins004.msg is enough to make 4 used.
  TFindHandle Find(FindFirstFileA((AddBackslash(Dir) + "unins???.*").c_str(), &Data));
  // Nothing found, or a directory that cannot be listed, leaves every number free.
  if (!Find) return Used;
  do {
    const int Number = UninstallerFileNumber(Data.cFileName);
    if (Number >= 0) Used[static_cast<size_t>(Number)] = true;
  } while (FindNextFileA(Find.Get(), &Data));
  return Used;
}

void UseNumber(TInstallState& State, const std::string& Dir, int Number) {
  State.UninstallerExePath = UninstallerFileName(Dir, Number, ".exe");
  State.UninstallerDataPath = UninstallerFileName(Dir, Number, ".dat");
  State.UninstallerMsgPath = UninstallerFileName(Dir, Number, ".msg");
}

// The lowest used number whose data file belongs to this application (with InterruptedOnly,
// and was left by an installation that never finished), or -1.
int ReusableNumber(TInstallState& State, const std::string& Dir, const std::array<bool, UninstallerNumberCount>& Used,
                   bool InterruptedOnly) {
  for (int N = 0; N < UninstallerNumberCount; ++N) {
    if (!Used[static_cast<size_t>(N)]) continue;
    const std::string DataFile = UninstallerFileName(Dir, N, ".dat");
    if (FileExistsNotDir(DataFile) && State.InstallLog.CanAppendTo(DataFile, Header().ProductIdent) &&
        (!InterruptedOnly || State.InstallLog.WasInterrupted(DataFile)))
      return N;
  }
  return -1;
}

// Shows the failure of Operation on the uninstaller with Retry and Cancel; Cancel aborts.
void AskRetryReplacingUninstaller(const std::string& Filename, TSetupMessageID Operation, DWORD Error) {
  // Gives the file name, the message and a last line such as "5 - Access is denied.", set apart by
  // blank lines.
  const std::string Text = Filename + "\r\n\r\n" + MessageTable[Operation] + "\r\n\r\n" + std::to_string(Error) +
                           " - " + AddPeriod(Win32ErrorText(Error));
  if (MsgBox(Text, "", mbError, MB_RETRYCANCEL) != IDRETRY) throw EAbort();
}

// A signed uninstaller stays as it was signed: its messages go into the .msg file.
bool UninstallerIsSigned(const std::string& Exe) {
  TWin32FileStream File(Exe, TWin32FileStream::TMode::fmOpenReadDenyWrite);
  return ProgramIsSigned(File);
}

void WriteAll(TStream& File, const void* Data, size_t Size) {
  // An empty vector may have a null data pointer, so nothing is written for it.
  if (Size) File.Write(Data, Size);
}

// ---- the uninstall key ----

uint32_t RootKeyValue(HKEY Root) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(Root)); }

[[noreturn]] void RaiseRegError(TSetupMessageID ID, HKEY Root, const std::string& Path) {
  throw Exception(FormatMsg(ID, {RootKeyName(RootKeyValue(Root)), Path}));
}

// Deletes every subkey of Parent that belongs to an earlier installation of the key named
// UninstallKeyName. A deleted key moves the following ones down, so the same index is asked again.
void RemoveEarlierUninstallKeys(HKEY Root, HKEY Parent, const std::string& UninstallKeyName, TView View) {
  DWORD Index = 0;
  for (;;) {
    char Name[256];
    DWORD NameSize = sizeof Name;
    if (RegEnumKeyExA(Parent, Index, Name, &NameSize, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) return;
    const bool Earlier = IsEarlierUninstallKey(Name, UninstallKeyName);
    if (Earlier) SaveRegKeyTree(Root, std::string(UninstallRegKeyPath) + "\\" + Name, View);
    if (!(Earlier && RegDeleteKeyTree(Parent, Name, View))) ++Index;
  }
}

std::string DeselectedComponents(const TInstallChoices& Choices) {
  std::string Names;
  for (const TComponentItem& Component : SetupData.ItemLists.Components)
    if (!ListContainsName(Choices.Components, Component.Name)) Names += (Names.empty() ? "" : ",") + Component.Name;
  return Names;
}

// The tasks the user could have chosen with the selected components but did not.
std::string DeselectedTasks(const TInstallChoices& Choices) {
  std::string Names;
  for (const TTaskItem& Task : SetupData.ItemLists.Tasks)
    if (ShouldProcessEntry(&Choices.Components, nullptr, Task.Components, "", "") &&
        !ListContainsName(Choices.Tasks, Task.Name))
      Names += (Names.empty() ? "" : ",") + Task.Name;
  return Names;
}

// A value of the uninstall key: text (REG_SZ) or, for the flags and the size, a number (REG_DWORD).
struct TUninstallValue {
  std::string Name;
  std::string Text;
  bool IsNumber = false;
  DWORD Number = 0;
};
using TUninstallValues = std::vector<TUninstallValue>;

TUninstallValue NumberValue(const char* Name, DWORD Number) { return {Name, "", true, Number}; }

uint64_t FileSizeOrZero(const std::string& Path) {
  WIN32_FILE_ATTRIBUTE_DATA Data;
  if (!GetFileAttributesExA(Path.c_str(), GetFileExInfoStandard, &Data)) return 0;
  return (static_cast<uint64_t>(Data.nFileSizeHigh) << 32) | Data.nFileSizeLow;
}

// What the installation put on the disk: the files it installed and the uninstaller.
uint64_t InstalledBytes(const TInstallState& State) {
  std::vector<std::string> Paths = InstalledFilePaths(State.InstallLog);
  if (!State.UninstallerExePath.empty() &&
      std::find(Paths.begin(), Paths.end(), State.UninstallerExePath) == Paths.end())
    Paths.push_back(State.UninstallerExePath);
  uint64_t Bytes = 0;
  for (const std::string& Path : Paths) Bytes += FileSizeOrZero(Path);
  return Bytes;
}

std::string TodayAsYYYYMMDD() {
  SYSTEMTIME Now;
  GetLocalTime(&Now);
  char Text[16];
  wsprintfA(Text, "%04u%02u%02u", Now.wYear, Now.wMonth, Now.wDay);
  return Text;
}

// The values Windows' list of installed programs and package managers read besides the names:
// the silent removal command, the folder, the size, the date, and that there is no change or
// repair mode.
void AddProgramListValues(const TInstallState& State, TUninstallValues& Values) {
  Values.push_back({"QuietUninstallString", AddQuotes(State.UninstallerExePath) + " /VERYSILENT"});
  if (Header().Options.Contains(hfCreateProductDir))
    Values.push_back({"InstallLocation", AddBackslash(State.Choices.Dir)});
  Values.push_back(NumberValue("EstimatedSize", SizeInKilobytes(InstalledBytes(State))));
  Values.push_back({"InstallDate", TodayAsYYYYMMDD()});
  Values.push_back(NumberValue("NoModify", 1));
  Values.push_back(NumberValue("NoRepair", 1));
}

constexpr size_t DisplayNameMaxChars = 63;

TUninstallValues UninstallKeyValues(const TInstallState& State) {
  const TInstallHeader& H = Header();
  const TInstallChoices& Choices = State.Choices;
  TUninstallValues Values = {
      {UninstallValueSetupVersion, SetupVersionText},
      {UninstallValueAppPath, H.Options.Contains(hfCreateProductDir) ? Choices.Dir : std::string()},
      {UninstallValueIconGroup, Choices.Group},
      {UninstallValueUser, GetUserNameString()},
  };
  if (Choices.SetupType) {
    Values.push_back({UninstallValueSetupType, Choices.SetupType->Name});
    Values.push_back({UninstallValueSelectedComponents, GetCommaText(Choices.Components)});
    Values.push_back({UninstallValueDeselectedComponents, DeselectedComponents(Choices)});
  }
  if (State.Facts.Summary.TasksExist) {
    Values.push_back({UninstallValueSelectedTasks, GetCommaText(Choices.Tasks)});
    Values.push_back({UninstallValueDeselectedTasks, DeselectedTasks(Choices)});
  }
  const std::string& ListName = !H.UninstallListName.empty() ? H.UninstallListName : H.ProductTitle;
  Values.push_back({"DisplayName", FirstCharacters(ListName, DisplayNameMaxChars, PathDBCSLeadBytes)});
  if (!H.UninstallListIcon.empty()) Values.push_back({"DisplayIcon", ExpandConstants(H.UninstallListIcon)});
  Values.push_back({"UninstallString", AddQuotes(State.UninstallerExePath)});
  const std::pair<const char*, const std::string*> Optional[] = {
      {"DisplayVersion", &H.ProductVersion},   {"Publisher", &H.PublisherName},
      {"URLInfoAbout", &H.PublisherWebAddress}, {"HelpLink", &H.SupportWebAddress},
      {"URLUpdateInfo", &H.UpdatesWebAddress},
  };
  for (const auto& [Name, Value] : Optional)
    if (!Value->empty()) Values.push_back({Name, *Value});
  AddProgramListValues(State, Values);
  return Values;
}

bool SetUninstallValue(HKEY Key, const TUninstallValue& Value) {
  if (Value.IsNumber)
    return RegSetValueExA(Key, Value.Name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&Value.Number),
                          sizeof Value.Number) == ERROR_SUCCESS;
  return RegSetValueExA(Key, Value.Name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(Value.Text.c_str()),
                        static_cast<DWORD>(Value.Text.size() + 1)) == ERROR_SUCCESS;
}

}  // namespace

int UninstallerFileNumber(const std::string& Name) {
  // Nine characters is the least that lets Name[8] be read below.
  if (Name.size() < 9 || CompareText(Name.substr(0, 5), "unins") != 0) return -1;
  if (!IsDigit(Name[5]) || !IsDigit(Name[6]) || !IsDigit(Name[7]) || Name[8] != '.') return -1;
  // "unins012.exe" gives 12. "unins12.exe" and "unins0123.dat" give -1, since exactly three digits
  // must stand before the dot.
  return (Name[5] - '0') * 100 + (Name[6] - '0') * 10 + (Name[7] - '0');
}

void PrepareUninstallerFiles(TInstallState& State) {
  const std::string Dir = ExpandConstants(Header().UninstallerDir);
  CreateInstallDir(State.InstallLog, Dir, 0);
  const auto Used = UsedUninstallerNumbers(Dir);

  // The data of an installation that was killed is always continued: taking a new number or
  // overwriting it would leave what that run did without an uninstaller.
  const int Interrupted = ReusableNumber(State, Dir, Used, true);
  if (Interrupted >= 0) {
    UseNumber(State, Dir, Interrupted);
    State.AppendUninstallData = true;
    return;
  }
  if (Header().LogAppendMode != lamNewFile) {
    const int Reused = ReusableNumber(State, Dir, Used, false);
    if (Reused >= 0) {
      UseNumber(State, Dir, Reused);
      State.AppendUninstallData = Header().LogAppendMode == lamAppend;
      return;
    }
  }
  for (int N = 0; N < UninstallerNumberCount; ++N) {
    if (Used[static_cast<size_t>(N)]) continue;
    UseNumber(State, Dir, N);
    TWin32FileStream Created(State.UninstallerDataPath, TWin32FileStream::TMode::fmCreateExclusive);
    State.UninstallDataCreated = true;
    return;
  }
  throw Exception(FormatMsg1(msgErrorTooManyFilesInDir, Dir));
}

void PlaceUninstallerExe(TInstallState& State) {
  // Empty when there is no program to place or it has been placed already, so a second call does
  // nothing.
  if (State.UninstallExeTempFilename.empty()) return;
  const std::string& Target = State.UninstallerExePath;
  // MoveFileA below does not replace an existing file, so an old uninstaller must first be out of
  // the way. If there is none, the loop simply ends.
  while (!MoveFileAside(Target)) {
    const DWORD Error = GetLastError();
    if (Error == ERROR_FILE_NOT_FOUND) break;
    AskRetryReplacingUninstaller(Target, msgErrorReplacingExistingFile, Error);
  }
  while (!MoveFileA(State.UninstallExeTempFilename.c_str(), Target.c_str()))
    AskRetryReplacingUninstaller(Target, msgErrorRenamingTemp, GetLastError());
  // Cleared only after the move, so an abort in either loop leaves the temporary file's name in
  // State.
  State.UninstallExeTempFilename.clear();
}

void StoreUninstallerMessages(TInstallState& State) {
  if (State.UninstallExeStatus == uxNotInstalled) return;
  const std::vector<uint8_t> Messages = ActiveLanguageMessagesData();
  const std::vector<uint8_t> Tail =
      UninstallerMsgTail(SetupData.WindowFontSettings.DialogFontName, SetupData.WindowFontSettings.DialogFontSize);
  if (State.Facts.Switches.CmdDetachedMsg || UninstallerIsSigned(State.UninstallerExePath)) {
    // A file left by an earlier installation is overwritten but not removed by a rollback.
    const bool Existed = FileOrDirExists(State.UninstallerMsgPath);
    if (Existed) MoveFileAside(State.UninstallerMsgPath);
    TWin32FileStream File(State.UninstallerMsgPath, TWin32FileStream::TMode::fmCreateExclusive);
    State.UninstallMsgCreated = !Existed;
    WriteAll(File, Messages.data(), Messages.size());
    WriteAll(File, Tail.data(), Tail.size());
    return;
  }
  TWin32FileStream File(State.UninstallerExePath, TWin32FileStream::TMode::fmOpenReadWrite);
  const int64_t ExeSize = File.Seek(0, TSeekOrigin::soEnd);
  std::vector<uint8_t> Trailer = Tail;
  const std::vector<uint8_t> End = UninstallerMsgTrailer(static_cast<uint32_t>(ExeSize));
  Trailer.insert(Trailer.end(), End.begin(), End.end());
  WriteAll(File, Messages.data(), Messages.size());
  WriteAll(File, Trailer.data(), Trailer.size());
}

bool IsEarlierUninstallKey(const std::string& Subkey, const std::string& KeyName) {
  const std::string Prefix = KeyName + "_cw";
  if (Subkey.compare(0, Prefix.size(), Prefix) != 0) return false;
  // Cannot wrap around: the comparison above has shown that Subkey is at least as long as Prefix.
  const size_t Digits = Subkey.size() - Prefix.size();
  // For KeyName "Demo", "Demo_cw1" and "Demo_cw123" match, while "Demo_cw" and "Demo_cw1234" do
  // not.
  if (Digits < 1 || Digits > 3) return false;
  for (size_t I = Prefix.size(); I < Subkey.size(); ++I)
    if (!IsDigit(Subkey[I])) return false;
  return true;
}

void WriteUninstallKey(TInstallState& State) {
  if (!Header().Options.Contains(hfUninstallRegKey)) return;
  const HKEY Root = Platform.PerMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
  // A 64-bit installation's key is where Windows lists 64-bit programs.
  const TView View = State.View();
  TRegKey Uninstall;
  SaveRegKeyCreation(Root, UninstallRegKeyPath, View);
  if (CreateRegKey(Root, UninstallRegKeyPath, KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS, Uninstall, View) !=
      ERROR_SUCCESS)
    RaiseRegError(msgErrorRegCreateKey, Root, UninstallRegKeyPath);
  const std::string& keyName = State.Facts.Summary.UninstallKeyName;
  RemoveEarlierUninstallKeys(Root, Uninstall.Get(), keyName, View);
  if (Platform.PerMachine) {
    TRegKey UserUninstall =
        OpenRegKey(HKEY_CURRENT_USER, UninstallRegKeyPath, KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS, View);
    if (UserUninstall) RemoveEarlierUninstallKeys(HKEY_CURRENT_USER, UserUninstall.Get(), keyName, View);
  }

  const std::string Subkey = UninstallSubkeyPath(keyName);
  TRegKey Key;
  SaveRegKeyCreation(Root, Subkey, View);
  if (CreateRegKey(Root, Subkey, KEY_SET_VALUE, Key, View) != ERROR_SUCCESS) RaiseRegError(msgErrorRegCreateKey, Root, Subkey);
  // Logged before its values, so that a value that cannot be written leaves no half-written key.
  State.InstallLog.AddEntry(utRegRemoveKeyTree, {Subkey}, static_cast<int32_t>(RootKeyValue(Root)) | ViewRecordFlag(View));
  for (const TUninstallValue& Value : UninstallKeyValues(State))
    if (!SetUninstallValue(Key.Get(), Value)) RaiseRegError(msgErrorRegWriteKey, Root, Subkey);
}

void WriteUninstallKeySize(TInstallState& State) {
  if (!Header().Options.Contains(hfUninstallRegKey)) return;
  const HKEY Root = Platform.PerMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
  const std::string Subkey = UninstallSubkeyPath(State.Facts.Summary.UninstallKeyName);
  TRegKey Key;
  if (CreateRegKey(Root, Subkey, KEY_SET_VALUE, Key, State.View()) != ERROR_SUCCESS ||
      !SetUninstallValue(Key.Get(), NumberValue("EstimatedSize", SizeInKilobytes(InstalledBytes(State)))))
    RaiseRegError(msgErrorRegWriteKey, Root, Subkey);
}

}  // namespace cw
