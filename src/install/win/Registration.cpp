#include "install/win/Registration.h"

#include <windows.h>
#include <oleauto.h>

#include <cstdio>

#include "base/Exceptions.h"
#include "common/ErrorMessages.h"
#include "common/PathNames.h"
#include "common/RunState.h"
#include "common/TextHelpers.h"
#include "common/win/ComUse.h"
#include "common/win/FileSystem.h"
#include "common/win/FsRedirection.h"
#include "common/win/Handles.h"
#include "common/win/SystemLibrary.h"
#include "common/win/WideString.h"
#include "common/win/Win32File.h"
#include "install/win/FaultGuard.h"
#include "install/win/InstallSteps.h"
#include "install/win/Rollback.h"
#include "install/win/TempFiles.h"
#include "setupdata/Messages.h"

namespace cw {

namespace {

using TServerEntry = HRESULT(STDAPICALLTYPE*)();
using TUnRegisterTypeLibFunc = HRESULT(STDAPICALLTYPE*)(REFGUID, WORD, WORD, LCID, SYSKIND);


// The error mode and cursor while a server's code runs.
class TServerCallScope {
public:
  // SetCursor and SetErrorMode return the value they replace, so one call both changes and
  // remembers it. The error mode belongs to the whole process, which is why the destructor must
  // put it back.
  explicit TServerCallScope(UINT ErrorMode)
      : PreviousCursor(SetCursor(LoadCursor(nullptr, IDC_WAIT))), PreviousMode(SetErrorMode(ErrorMode)) {}
  ~TServerCallScope() {
    SetErrorMode(PreviousMode);
    SetCursor(PreviousCursor);
  }
  TServerCallScope(const TServerCallScope&) = delete;
  TServerCallScope& operator=(const TServerCallScope&) = delete;

private:
  HCURSOR PreviousCursor;
  UINT PreviousMode;
};

// Exited: the 64-bit regsvr32 ended with an exit code other than 0.
enum class TServerStage { Loading, Export, Call, Exited, Done };

struct TServerCallResult {
  TServerStage Stage = TServerStage::Loading;
  DWORD Code = 0;
  DWORD FaultCode = 0;  // the hardware exception that ended the call, if any
};

// Fits an entry point to the form CallGuarded takes, with the function's address travelling as the
// context pointer.
HRESULT CallEntryPoint(void* Entry) { return reinterpret_cast<TServerEntry>(Entry)(); }

// Loads the library and calls one of its entry points.
TServerCallResult CallServerEntry(const std::string& Filename, const char* EntryName, UINT ErrorMode) {
  TServerCallResult Result;
  // Scope stands outside the try block and Library inside it, so the library is unloaded while the
  // error mode and wait cursor are still in force.
  TServerCallScope Scope(ErrorMode);
  try {
    TLibrary Library(LoadLibraryA(Filename.c_str()));
    if (!Library) {
      Result.Code = GetLastError();
      return Result;
    }
    Result.Stage = TServerStage::Export;
    const auto Entry = reinterpret_cast<TServerEntry>(reinterpret_cast<void*>(GetProcAddress(Library.Get(), EntryName)));
    if (!Entry) return Result;
    // The stage is advanced before the call, so a failure or an exception in it leaves Call as the
    // step reached.
    Result.Stage = TServerStage::Call;
    const HRESULT HR = CallGuarded(CallEntryPoint, reinterpret_cast<void*>(Entry), Result.FaultCode);
    Result.Code = static_cast<DWORD>(HR);
    if (SUCCEEDED(HR)) Result.Stage = TServerStage::Done;
  } catch (...) {
  }
  return Result;
}

// Runs the native "regsvr32 /s [/u] file" of 64-bit Windows and waits for it; its exit code is
// the registration's answer (0: done).
TServerCallResult CallNativeServerEntry(const std::string& Filename, bool Unregister) {
  TServerCallResult Result;
  TServerCallScope Scope(SEM_NOOPENFILEERRORBOX | SEM_FAILCRITICALERRORS);
  const std::string program = PathCombine(GetSystemDir(), "regsvr32.exe");
  std::string commandLine = AddQuotes(program) + (Unregister ? " /s /u " : " /s ") + AddQuotes(Filename);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  BOOL created;
  {
    TFsRedirection native(TView::Bits64);
    created = CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                             nullptr, &startup, &info);
  }
  if (!created) {
    Result.Code = GetLastError();
    return Result;
  }
  CloseHandle(info.hThread);
  TKernelHandle process(info.hProcess);
  DWORD exitCode = 1;
  if (WaitForSingleObject(process.Get(), INFINITE) != WAIT_OBJECT_0 || !GetExitCodeProcess(process.Get(), &exitCode))
    exitCode = GetLastError();
  Result.Stage = exitCode == 0 ? TServerStage::Done : TServerStage::Exited;
  Result.Code = exitCode;
  return Result;
}

TServerCallResult CallServer(const std::string& Filename, bool Unregister, UINT ErrorMode, TView View) {
  if (View == TView::Bits64 && Platform.IsWin64) return CallNativeServerEntry(Filename, Unregister);
  return CallServerEntry(Filename, Unregister ? "DllUnregisterServer" : "DllRegisterServer", ErrorMode);
}

std::string RegisterServerFailure(const TServerCallResult& R) {
  switch (R.Stage) {
    case TServerStage::Exited:
      return FormatMsg(msgErrorFunctionFailed, {"regsvr32", std::to_string(R.Code)});
    case TServerStage::Loading:
      return FormatMsg(msgErrorFunctionFailedWithMessage, {"LoadLibrary", std::to_string(R.Code), Win32ErrorText(R.Code)});
    case TServerStage::Export: return MessageTable[msgErrorRegisterServerMissingExport];
    case TServerStage::Call:
      if (R.FaultCode) return ComFunctionFailedText("DllRegisterServer", R.FaultCode);
      [[fallthrough]];
    default: return ComFunctionFailedText("DllRegisterServer", static_cast<uint32_t>(R.Code));
  }
}

// True when the user chose Ignore after a failed registration, false for Retry.
bool AskRegistrationFailed(TInstallProgress& Progress, const std::string& Filename, const std::string& Error) {
  return AskAbortRetryIgnore(Progress, Filename + "\r\n\r\n" + AddPeriod(Error), MessageTable[msgFileAbortRetryIgnore2]);
}

// A hardware exception inside a type library call fails that call.
struct TLoadTypeLibCall {
  const wchar_t* Name;
  ITypeLib** Lib;
};
HRESULT LoadTypeLibCall(void* Context) {
  auto* C = static_cast<TLoadTypeLibCall*>(Context);
  return OleLoadTypeLib(C->Name, C->Lib);
}

// A guarded call takes a single context pointer, so the arguments are packed into a structure on
// the caller's stack, which lives until the call returns.
struct TRegisterTypeLibCall {
  ITypeLib* Lib;
  wchar_t* Name;
  wchar_t* HelpDir;
};
HRESULT RegisterTypeLibCall(void* Context) {
  auto* C = static_cast<TRegisterTypeLibCall*>(Context);
  return OleRegisterTypeLib(C->Lib, C->Name, C->HelpDir);
}

struct TGetDocumentationCall {
  ITypeLib* Lib;
  BSTR* HelpFile;
};
HRESULT GetDocumentationCall(void* Context) {
  auto* C = static_cast<TGetDocumentationCall*>(Context);
  // Index -1 asks for the documentation of the library itself, not of one of its types. The null
  // pointers skip the strings that are not wanted.
  return C->Lib->GetDocumentation(-1, nullptr, nullptr, nullptr, C->HelpFile);
}

struct TUnRegisterTypeLibCall {
  TUnRegisterTypeLibFunc UnRegister;
  const TLIBATTR* Attr;
};
HRESULT UnRegisterTypeLibCall(void* Context) {
  auto* C = static_cast<TUnRegisterTypeLibCall*>(Context);
  return C->UnRegister(C->Attr->guid, C->Attr->wMajorVerNum, C->Attr->wMinorVerNum, C->Attr->lcid, C->Attr->syskind);
}

HRESULT Guarded(TGuardedCall Call, void* Context) {
  DWORD Fault = 0;
  const HRESULT Result = CallGuarded(Call, Context, Fault);
  // The exception code takes the place of the result. Codes such as 0xC0000005, an access
  // violation, have the top bit set, so FAILED and SUCCEEDED treat them as failures.
  return Fault ? static_cast<HRESULT>(Fault) : Result;
}

// Loads the type library in Filename under the fault guard; empty, with Result, on failure.
TComRef<ITypeLib> LoadTypeLibrary(const std::string& Filename, HRESULT& Result) {
  const std::wstring Name = WideString(Filename);
  ITypeLib* Lib = nullptr;
  TLoadTypeLibCall Call{Name.c_str(), &Lib};
  Result = Guarded(LoadTypeLibCall, &Call);
  // Only a successful load hands its pointer to the reference; after a failure Lib is not used,
  // whatever it holds.
  return TComRef<ITypeLib>(SUCCEEDED(Result) ? Lib : nullptr);
}

void RegisterTypeLibraryWithRetries(const TPendingRegistration& Item, TInstallProgress& Progress) {
  for (;;) {
    try {
      RegisterTypeLibrary(Item.Filename);
      return;
    } catch (const EAbort&) {
      throw;
    } catch (const std::exception& E) {
      if (Item.NoErrorMessages ||
          AskRegistrationFailed(Progress, Item.Filename, FormatMsg1(msgErrorRegisterTypeLib, E.what())))
        return;
    }
  }
}

// Writes the RunOnce value under Root; false when the key cannot be opened or written.
enum class TRunOnceResult { Written, OpenFailed, WriteFailed };
TRunOnceResult WriteRunOnceValue(HKEY Root, const std::string& Command) {
  TRegKey Key;
  DWORD Disposition = 0;
  // Told to the rollback before the call below, which creates a missing key and would hide that it
  // was not there.
  SaveRegKeyCreation(Root, RunOnceKey);
  if (RegCreateKeyExA(Root, RunOnceKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_ENUMERATE_SUB_KEYS, nullptr, Key.Receive(),
                      &Disposition) != ERROR_SUCCESS)
    return TRunOnceResult::OpenFailed;
  // Looks for the first free number, so commands already waiting are kept: when the names for 1
  // and 2 exist, the value is written under the name for 3.
  int N = 1;
  while (RegQueryValueExA(Key.Get(), RegistrationRunOnceName(N).c_str(), nullptr, nullptr, nullptr, nullptr) ==
         ERROR_SUCCESS)
    ++N;
  SaveRegValue(Root, RunOnceKey, RegistrationRunOnceName(N));
  // The size of a REG_SZ value includes the terminating null, hence the + 1.
  if (RegSetValueExA(Key.Get(), RegistrationRunOnceName(N).c_str(), 0, REG_SZ,
                     reinterpret_cast<const BYTE*>(Command.c_str()), static_cast<DWORD>(Command.size() + 1)) !=
      ERROR_SUCCESS)
    return TRunOnceResult::WriteFailed;
  return TRunOnceResult::Written;
}

// The registration program, and so its list, may stand in the temporary folder (when the
// Windows directory cannot be written), where the name can be known once the program is there.
// The list is written under a new name of its own and renamed over its place, so whatever was
// planted at the name is replaced, never written through.
void WriteListFile(const std::string& ListFile, const std::string& Text) {
  TUniqueFile Out = CreateUniqueFile(ExtractFilePath(ListFile), ".tmp");
  try {
    {
      // Release hands the handle over to the stream, and the inner block closes the stream before
      // the rename below.
      TWin32FileStream File(Out.Handle.Release(), Out.Name);
      File.WriteBuffer(Text.data(), Text.size());
    }
    ReplaceByRename(Out.Name, ListFile);
  } catch (...) {
    DeleteFileA(Out.Name.c_str());
    throw;
  }
}

void PrepareRegistrationAfterRestart(const TPendingRegistrations& Items, const std::string& RegistrarExeName) {
  // Without the registration program nothing could read the list after the restart, so an empty
  // name stops here, before the list file or registry is touched.
  if (RegistrarExeName.empty()) RaiseInternalError("R100");
  const std::string List = RegistrationListText(Items);
  {
    // The list shares the program's folder and base name, "Reg.exe" giving "Reg.lst", so the
    // command needs only the program's name.
    const std::string ListFile = ChangeFileExt(RegistrarExeName, ".lst");
    // The rollback needs the state before the write: the old contents of an existing list, or else
    // the fact that there was none.
    if (FileOrDirExists(ListFile)) SaveFileCopy(ListFile); else SaveFileCreation(ListFile);
    WriteListFile(ListFile, List);
  }
  const std::string Command = RegistrationRunOnceCommand(RegistrarExeName);
  // The machine-wide key is tried first. When it cannot be opened or written, as for a user
  // without administrator rights, the current user's key is used, and only a failure there raises
  // an error.
  if (WriteRunOnceValue(HKEY_LOCAL_MACHINE, Command) == TRunOnceResult::Written) return;
  switch (WriteRunOnceValue(HKEY_CURRENT_USER, Command)) {
    case TRunOnceResult::Written: return;
    case TRunOnceResult::OpenFailed: throw Exception(FormatMsg(msgErrorRegCreateKey, {"HKEY_CURRENT_USER", RunOnceKey}));
    case TRunOnceResult::WriteFailed: throw Exception(FormatMsg(msgErrorRegWriteKey, {"HKEY_CURRENT_USER", RunOnceKey}));
  }
}

}  // namespace

void CallRegisterServer(TInstallProgress& Progress, const std::string& Filename, bool NoErrorMessages, TView View) {
  const UINT ErrorMode = SEM_NOOPENFILEERRORBOX | (NoErrorMessages ? SEM_FAILCRITICALERRORS : 0);
  for (;;) {
    const TServerCallResult Result = CallServer(Filename, false, ErrorMode, View);
    if (Result.Stage == TServerStage::Done || NoErrorMessages) return;
    if (AskRegistrationFailed(Progress, Filename, FormatMsg1(msgErrorRegisterServer, RegisterServerFailure(Result)))) return;
  }
}

bool TryRegisterServer(const std::string& Filename, TView View) {
  return CallServer(Filename, false, SEM_NOOPENFILEERRORBOX | SEM_FAILCRITICALERRORS, View).Stage == TServerStage::Done;
}

bool CallUnregisterServer(const std::string& Filename, TView View) {
  return CallServer(Filename, true, SEM_NOOPENFILEERRORBOX | SEM_FAILCRITICALERRORS, View).Stage == TServerStage::Done;
}

void RegisterTypeLibrary(const std::string& Filename) {
  const std::string FullName = ExpandFileName(Filename);
  HRESULT Result = S_OK;
  const TComRef<ITypeLib> Lib = LoadTypeLibrary(FullName, Result);
  if (FAILED(Result)) RaiseComFunctionFailed("LoadTypeLib", Result);
  BSTR HelpFile = nullptr;
  TGetDocumentationCall Documentation{Lib.Get(), &HelpFile};
  Result = Guarded(GetDocumentationCall, &Documentation);
  if (FAILED(Result)) RaiseComFunctionFailed("ITypeLib::GetDocumentation", Result);
  // The help directory comes from the library's own help file path. When there is none, HelpDir
  // stays empty and a null pointer is passed to the registration below.
  const std::string HelpDir = HelpFile && *HelpFile ? ExtractFilePath(NarrowString(HelpFile)) : std::string();
  OleFreeString(HelpFile);
  std::wstring WideHelpDir = WideString(HelpDir);
  std::wstring WideName = WideString(FullName);
  TRegisterTypeLibCall Call{Lib.Get(), WideName.data(), HelpDir.empty() ? nullptr : WideHelpDir.data()};
  Result = Guarded(RegisterTypeLibCall, &Call);
  if (FAILED(Result)) RaiseComFunctionFailed("RegisterTypeLib", Result);
}

bool UnregisterTypeLibrary(const std::string& Filename) {
  // Looked up at run time, so a system without this function gives false here and the program does
  // not depend on it to start.
  const auto UnRegister = SystemProc<TUnRegisterTypeLibFunc>("oleaut32.dll", "UnRegisterTypeLib");
  if (!UnRegister) return false;
  HRESULT Result = S_OK;
  const TComRef<ITypeLib> Lib = LoadTypeLibrary(Filename, Result);
  if (FAILED(Result)) return false;
  TLIBATTR* Attr = nullptr;
  if (FAILED(Lib->GetLibAttr(&Attr)) || !Attr) return false;
  TUnRegisterTypeLibCall Call{UnRegister, Attr};
  // Attr belongs to the library, so it is released only after the call that reads its fields and
  // while Lib still holds the library.
  Result = Guarded(UnRegisterTypeLibCall, &Call);
  Lib->ReleaseTLibAttr(Attr);
  return SUCCEEDED(Result);
}

void RegisterFiles(const TPendingRegistrations& Items, const std::string& RegistrarExeName, bool RestartNeeded,
                   TInstallProgress& Progress) {
  if (RestartNeeded) {
    PrepareRegistrationAfterRestart(Items, RegistrarExeName);
    return;
  }
  if (!Items.empty()) UseCom();  // servers and type libraries expect it
  for (const TPendingRegistration& Item : Items) {
    if (Item.TypeLib)
      RegisterTypeLibraryWithRetries(Item, Progress);
    else
      CallRegisterServer(Progress, Item.Filename, Item.NoErrorMessages, Item.View);
  }
}

}  // namespace cw
