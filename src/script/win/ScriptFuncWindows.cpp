#include "script/win/ScriptFuncWindows.h"

#include <windows.h>

#include <cstring>
#include <string>

#include "common/PathNames.h"
#include "common/RunState.h"
#include "common/win/MsgBox.h"
#include "common/win/WindowsVersion.h"
#include "forms/Application.h"
#include "install/win/FileDeletion.h"
#include "install/win/FileInfo.h"
#include "install/win/Mutexes.h"
#include "install/win/PifFile.h"
#include "install/win/RandomNames.h"
#include "install/win/Registration.h"
#include "install/win/Restart.h"
#include "install/win/RunEntries.h"
#include "install/win/SharedFiles.h"
#include "install/win/Shortcuts.h"
#include "install/win/SliceFiles.h"
#include "install/win/SystemNames.h"
#include "script/ScriptFunctions.h"
#include "script/win/ScriptFuncFiles.h"
#include "setupdata/Messages.h"

namespace cw {

namespace {

constexpr int32_t ErrorAccessDenied = 5;
// The value of HWND_BROADCAST, which addresses all top-level windows instead of a single one.
const HWND BroadcastWindow = reinterpret_cast<HWND>(static_cast<uintptr_t>(0xFFFF));

// The step through uint32_t stops sign extension where pointers are wider than 32 bits: -1 becomes
// 0xFFFFFFFF there, not a pointer with all bits set.
HWND WindowOf(int32_t Handle) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(static_cast<uint32_t>(Handle))); }

int32_t HandleValue(const void* Handle) {
  return static_cast<int32_t>(reinterpret_cast<uintptr_t>(Handle));
}

bool IsSetupProgram(const TRunFacts& Facts, const std::string& Name) {
  return ComparePaths(Name, Facts.Start.SetupProgramFile) == 0;
}

// A plain function around the member call, so that InstExec can take it as its callback.
void ProcessMessagesForWait() { Application.ProcessMessages(); }

// Pads to two places for clock and calendar parts: 7 gives "07" and 12 stays "12".
std::string TwoDigits(int N) { return (N < 10 ? "0" : "") + std::to_string(N); }

// Takes the separator from the user's regional settings; GetLocaleInfoA returns 0 on failure, and
// a colon is used then.
std::string TimeSeparator() {
  char Buffer[8] = {};
  return GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_STIME, Buffer, sizeof(Buffer)) ? Buffer : ":";
}

std::string TimeText(const SYSTEMTIME& T) {
  return TwoDigits(T.wHour) + TimeSeparator() + TwoDigits(T.wMinute);
}

// The order month, day, year and the dashes are fixed; the regional settings matter only for the
// separator in TimeText.
std::string DateText(const SYSTEMTIME& T) {
  return TwoDigits(T.wMonth) + "-" + TwoDigits(T.wDay) + "-" + std::to_string(T.wYear);
}

SYSTEMTIME Now() {
  SYSTEMTIME T;
  GetLocalTime(&T);
  return T;
}

// The system's text for a Windows error, without trailing blanks, control characters and
// periods, at most 256 characters.
std::string SystemErrorText(DWORD Code) {
  // One byte more than the size passed below, and zeroed, so the text always has a closing zero.
  char Buffer[257] = {};
  // No arguments are supplied, so inserts must be ignored: a message containing %1 then comes back
  // with the placeholder in it instead of failing.
  DWORD N = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, Code, 0,
                           Buffer, sizeof(Buffer) - 1, nullptr);
  // N is 0 when the system has no text for the code, which makes the result empty. In the trimming
  // loop the cast to unsigned char protects accented letters: as signed values, codes from 128 up
  // would be negative and be cut off like blanks.
  std::string S(Buffer, N);
  while (!S.empty() && (static_cast<unsigned char>(S.back()) <= ' ' || S.back() == '.')) S.pop_back();
  return S;
}

TMsgBoxType MsgBoxTypeOf(int32_t Typ) {
  // A value outside the enumeration is shown as information.
  return (Typ >= mbInformation && Typ <= mbCriticalError) ? static_cast<TMsgBoxType>(Typ) : mbInformation;
}

void InstallMessageBoxes() {
  // Unattended, the script's own box takes its default button: the author chose it.
  SetScriptFunction("MsgBox", [](TPasCallArgs& A) {
    const UINT buttons = A[2].GetCardinal();
    A.Result().SetInt(MsgBox(A[0].GetString(), MessageTable[msgSetupAppTitle], MsgBoxTypeOf(A[1].GetLongint()),
                             buttons, DefaultButtonOf(buttons)));
  });
  SetScriptFunction("ExitSetupMsgBox", [](TPasCallArgs& A) {
    A.Result().SetBoolean(MsgBox(MessageTable[msgExitSetupMessage], MessageTable[msgExitSetupTitle], mbConfirmation,
                                 MB_YESNO | MB_DEFBUTTON2) == IDYES);
  });
}

void InstallInstallUtilities(const TRunFacts& Facts) {
  SetScriptFunction("ExtractTemporaryFiles", [&Facts](TPasCallArgs& A) {
    A.Result().SetBoolean(ExtractTemporaryFiles(Facts.Start, A[0].GetString()));
  });
  SetScriptFunction("CheckForMutexes", [](TPasCallArgs& A) { A.Result().SetBoolean(CheckForMutexes(A[0].GetString())); });
  SetFileFunction(Facts, "DelayDeleteFile", [](TPasCallArgs& A) { DelayDeleteFile(A[0].GetString(), A[1].GetLongint()); });
  SetFileFunction(Facts, "DelTree", [](TPasCallArgs& A) {
    A.Result().SetBoolean(DelTree(A[0].GetString(), A[1].GetBoolean(), A[2].GetBoolean(), A[3].GetBoolean()));
  });
  SetScriptFunction("GenerateUniqueName", [](TPasCallArgs& A) {
    A.Result().SetString(GenerateUniqueName(A[0].GetString(), A[1].GetString()));
  });
  SetScriptFunction("GetComputerNameString", [](TPasCallArgs& A) { A.Result().SetString(GetComputerNameString()); });
  SetScriptFunction("GetUserNameString", [](TPasCallArgs& A) { A.Result().SetString(GetUserNameString()); });
  SetFileFunction(Facts, "GetVersionNumbers", [](TPasCallArgs& A) {
    uint32_t MS, LS;
    const bool Ok = GetVersionNumbers(A[0].GetString(), MS, LS);
    if (Ok) {
      A[1].SetInt(MS);
      A[2].SetInt(LS);
    }
    A.Result().SetBoolean(Ok);
  });
  SetFileFunction(Facts, "GetVersionNumbersString", [](TPasCallArgs& A) {
    uint32_t MS, LS;
    const bool Ok = GetVersionNumbers(A[0].GetString(), MS, LS);
    if (Ok)
      A[1].SetString(std::to_string(MS >> 16) + "." + std::to_string(MS & 0xFFFF) + "." +
                     std::to_string(LS >> 16) + "." + std::to_string(LS & 0xFFFF));
    A.Result().SetBoolean(Ok);
  });
  SetScriptFunction("IncrementSharedCount", [&Facts](TPasCallArgs& A) {
    IncrementSharedCount(A[0].GetString(), A[1].GetBoolean(), InstallView(Facts.Summary.Is64BitInstallMode));
  });
  SetScriptFunction("InstExec", [&Facts](TPasCallArgs& A) {
    int32_t Code = 0;
    bool Ok = false;
    if (IsSetupProgram(Facts, A[0].GetString()))
      Code = ErrorAccessDenied;
    else
      Ok = InstExec(A[0].GetString(), A[1].GetString(), A[2].GetString(), A[3].GetBoolean(), A[4].GetBoolean(),
                    A[5].GetLongint(), ProcessMessagesForWait, Code, InstallView(Facts.Summary.Is64BitInstallMode));
    A[6].SetInt(Ok ? 0 : Code);
    A.Result().SetBoolean(Ok);
  });
  SetScriptFunction("InstShellExec", [&Facts](TPasCallArgs& A) {
    int32_t Code = 0;
    bool Ok = false;
    if (IsSetupProgram(Facts, A[0].GetString()))
      Code = ErrorAccessDenied;
    else
      Ok = InstShellExec(A[0].GetString(), A[1].GetString(), A[2].GetString(), A[3].GetLongint(), Code,
                         InstallView(Facts.Summary.Is64BitInstallMode));
    A[4].SetInt(Ok ? 0 : Code);
    A.Result().SetBoolean(Ok);
  });
  SetScriptFunction("ModifyPifFile", [](TPasCallArgs& A) { A.Result().SetBoolean(ModifyPifFile(A[0].GetString(), A[1].GetBoolean())); });
  SetFileFunction(Facts, "RestartReplace", [](TPasCallArgs& A) { RestartReplace(A[0].GetString(), A[1].GetString()); });
  SetScriptFunction("CreateShellLink", [](TPasCallArgs& A) {
    A.Result().SetBoolean(CreateShellLink(A[0].GetString(), A[1].GetString(), A[2].GetString(), A[3].GetString(),
                                          A[4].GetString(), A[5].GetString(), A[6].GetLongint(), A[7].GetLongint(), 0));
  });
  SetScriptFunction("RegisterTypeLibrary", [](TPasCallArgs& A) { RegisterTypeLibrary(A[0].GetString()); });
  SetScriptFunction("IsAdminLoggedOn", [](TPasCallArgs& A) { A.Result().SetBoolean(IsAdminLoggedOn()); });
}

void InstallSystemUtilities() {
  SetScriptFunction("Beep", [](TPasCallArgs&) { MessageBeep(0); });
  SetScriptFunction("GetTimeString", [](TPasCallArgs& A) { A.Result().SetString(TimeText(Now())); });
  SetScriptFunction("GetDateString", [](TPasCallArgs& A) { A.Result().SetString(DateText(Now())); });
  SetScriptFunction("GetDateTimeString", [](TPasCallArgs& A) {
    const SYSTEMTIME T = Now();
    A.Result().SetString(DateText(T) + ", " + TimeText(T));
  });
  SetScriptFunction("SysErrorMessage", [](TPasCallArgs& A) { A.Result().SetString(SystemErrorText(A[0].GetCardinal())); });
  // The run's generator, seeded once at startup.
  SetScriptFunction("Random", [](TPasCallArgs& A) {
    const int32_t Range = A[0].GetLongint();
    A.Result().SetInt(Range > 0 ? static_cast<int32_t>(RandomNumber(static_cast<uint32_t>(Range))) : 0);
  });
}

void InstallWindowMessages() {
  // Blocks the thread that runs the script, so the line callback cannot let messages through until
  // the time is over; several short sleeps keep the program more responsive than one long one.
  SetScriptFunction("Sleep", [](TPasCallArgs& A) { Sleep(A[0].GetCardinal()); });
  SetScriptFunction("FindWindowByClassName", [](TPasCallArgs& A) {
    A.Result().SetInt(HandleValue(FindWindowA(A[0].GetString().c_str(), nullptr)));
  });
  SetScriptFunction("FindWindowByWindowName", [](TPasCallArgs& A) {
    A.Result().SetInt(HandleValue(FindWindowA(nullptr, A[0].GetString().c_str())));
  });
  // Waits until the window has handled the message and returns its answer, whereas PostMessage
  // below only queues the message and reports whether that worked.
  SetScriptFunction("SendMessage", [](TPasCallArgs& A) {
    A.Result().SetInt(static_cast<int32_t>(SendMessageA(WindowOf(A[0].GetLongint()), A[1].GetCardinal(),
                                                        A[2].GetCardinal(), A[3].GetLongint())));
  });
  SetScriptFunction("PostMessage", [](TPasCallArgs& A) {
    A.Result().SetBoolean(PostMessageA(WindowOf(A[0].GetLongint()), A[1].GetCardinal(), A[2].GetCardinal(),
                                       A[3].GetLongint()));
  });
  // Programs that register the same text get the same number, which lets a script agree on a
  // message with another program. 0 means failure.
  SetScriptFunction("RegisterWindowMessage", [](TPasCallArgs& A) {
    A.Result().SetInt(static_cast<int32_t>(RegisterWindowMessageA(A[0].GetString().c_str())));
  });
  SetScriptFunction("SendBroadcastMessage", [](TPasCallArgs& A) {
    A.Result().SetInt(static_cast<int32_t>(
        SendMessageA(BroadcastWindow, A[0].GetCardinal(), A[1].GetCardinal(), A[2].GetLongint())));
  });
  SetScriptFunction("PostBroadcastMessage", [](TPasCallArgs& A) {
    A.Result().SetBoolean(PostMessageA(BroadcastWindow, A[0].GetCardinal(), A[1].GetCardinal(), A[2].GetLongint()));
  });
  SetScriptFunction("CreateMutex", [](TPasCallArgs& A) {
    // Kept open until the program ends, so other programs see the mutex for the whole run.
    CreateMutexA(nullptr, FALSE, A[0].GetString().c_str());
  });
}

// The DLL a script loads. Setup limits the system's DLL search to the system directory (a DLL of
// the same name planted beside setup.exe or in the current directory is never loaded), so a
// bare name is first looked for in the run's temporary directory, where ExtractTemporaryFiles
// puts the script's own files; a name with a path is taken as it stands.
std::string ScriptLibraryPath(const std::string& RunTempDir, const std::string& Name) {
  if (Name.empty() || Name.find_first_of("\\/:") != std::string::npos || RunTempDir.empty()) return Name;
  // As the system does, a name without an extension means a ".dll".
  const std::string file = Name.find('.') == std::string::npos ? Name + ".dll" : Name;
  const std::string extracted = AddBackslash(RunTempDir) + file;
  const DWORD attributes = GetFileAttributesA(extracted.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY) ? extracted : Name;
}

void InstallLibraryCalls(const TRunFacts& Facts) {
  SetScriptFunction("LoadDLL", [&Facts](TPasCallArgs& A) {
    HMODULE Module = LoadLibraryA(ScriptLibraryPath(Facts.Dirs.RunTempDir, A[0].GetString()).c_str());
    A[1].SetInt(Module ? 0 : static_cast<int32_t>(GetLastError()));
    A.Result().SetInt(HandleValue(Module));
  });
  SetScriptFunction("CallDLLProc", [](TPasCallArgs& A) {
    using TProc = int32_t(WINAPI*)(int32_t, int32_t);
    HMODULE Module = reinterpret_cast<HMODULE>(static_cast<uintptr_t>(A[0].GetCardinal()));
    FARPROC Proc = Module ? GetProcAddress(Module, A[1].GetString().c_str()) : nullptr;
    if (!Proc) {
      A.Result().SetBoolean(false);
      return;
    }
    A[4].SetInt(reinterpret_cast<TProc>(reinterpret_cast<void*>(Proc))(A[2].GetLongint(), A[3].GetLongint()));
    A.Result().SetBoolean(true);
  });
  SetScriptFunction("FreeDLL", [](TPasCallArgs& A) {
    A.Result().SetBoolean(FreeLibrary(reinterpret_cast<HMODULE>(static_cast<uintptr_t>(A[0].GetCardinal()))));
  });
  SetScriptFunction("CastStringToInteger", [](TPasCallArgs& A) {
    static char Empty[1] = {};
    char* Data = A[0].StringData();
    A.Result().SetInt(HandleValue(Data && *Data ? Data : Empty));
  });
  SetScriptFunction("CastIntegerToString", [](TPasCallArgs& A) {
    const char* Text = reinterpret_cast<const char*>(static_cast<uintptr_t>(A[0].GetCardinal()));
    // An address that is not a readable text gives an empty text instead of a crash.
    if (!Text || IsBadStringPtrA(Text, UINT_MAX)) {
      A.Result().SetString("");
      return;
    }
    A.Result().SetString(Text);
  });
}

void InstallWizardFunctions() {
  SetScriptFunction("BringToFrontAndRestore", [](TPasCallArgs&) {
    Application.BringToFront();
    Application.Restore();
  });
  SetScriptFunction("Terminated", [](TPasCallArgs& A) { A.Result().SetBoolean(Application.Terminated()); });
}

}  // namespace

void InstallWindowsScriptFunctions(const TRunFacts& Facts) {
  InstallMessageBoxes();
  InstallInstallUtilities(Facts);
  InstallSystemUtilities();
  InstallWindowMessages();
  InstallLibraryCalls(Facts);
  InstallWizardFunctions();
}

}  // namespace cw
