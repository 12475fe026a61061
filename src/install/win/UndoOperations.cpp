#include "install/win/UndoOperations.h"

#include <shellapi.h>
#include <shlobj.h>

#include <cstring>
#include <exception>

#include "common/PathNames.h"
#include "common/TextHelpers.h"
#include "common/win/FileSystem.h"
#include "common/win/FsRedirection.h"
#include "common/win/Handles.h"
#include "common/win/IniFiles.h"
#include "common/win/MsgBox.h"
#include "common/win/Registry.h"
#include "common/win/Win32File.h"
#include "install/win/FileDeletion.h"
#include "install/win/FontRegistration.h"
#include "install/win/Registration.h"
#include "install/win/RunEntries.h"
#include "install/win/SharedFiles.h"

namespace cw {

namespace {

// Flags add up: raQuery with raEnumerate gives KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS. Bits
// other than these three are ignored.
REGSAM AccessMask(unsigned Access) {
  REGSAM Mask = 0;
  if (Access & raQuery) Mask |= KEY_QUERY_VALUE;
  if (Access & raSetValue) Mask |= KEY_SET_VALUE;
  if (Access & raEnumerate) Mask |= KEY_ENUMERATE_SUB_KEYS;
  return Mask;
}


// Lets the window messages through while an uninstall-run program is waited for.
void PumpMessages() {
  MSG Msg;
  // Takes what is queued for this thread and returns once the queue is empty; it never waits for a
  // message.
  while (PeekMessageA(&Msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&Msg);
    DispatchMessageA(&Msg);
  }
}

}  // namespace

// When Program Manager was never contacted, there is no handle to release and this does nothing.
TWin32UndoOperations::~TWin32UndoOperations() { ProgmanDisconnect(); }

std::unique_ptr<TStream> TWin32UndoOperations::OpenLogFile(const std::string& Filename, TLogFileAccess Access) {
  using TMode = TWin32FileStream::TMode;
  // Any access other than the two named here opens the log for reading and writing.
  TMode Mode = Access == TLogFileAccess::ReadDenyWrite     ? TMode::fmOpenReadDenyWrite
               : Access == TLogFileAccess::CreateExclusive ? TMode::fmCreateExclusive
                                                           : TMode::fmOpenReadWrite;
  return std::make_unique<TWin32FileStream>(Filename, Mode);
}

void TWin32UndoOperations::ShowErrorBox(const std::string& Text, const std::string& Caption) {
  MsgBox(Text, Caption, mbCriticalError, MB_OK);
}

bool TWin32UndoOperations::FileOrDirExists(const std::string& Name) {
  TFsRedirection inView(View);
  return cw::FileOrDirExists(Name);
}
bool TWin32UndoOperations::DirExists(const std::string& Name) {
  TFsRedirection inView(View);
  return cw::DirExists(Name);
}

// A read-only file is made writable first; a file that is not there counts as not found.
TFileDeletion TWin32UndoOperations::RemoveFile(const std::string& Name) {
  TCriticalErrorModeScope NoErrorBoxes;
  TFsRedirection inView(View);
  DWORD Attr = GetFileAttributesA(Name.c_str());
  if (Attr == INVALID_FILE_ATTRIBUTES) {
    DWORD Error = GetLastError();
    return Error == ERROR_FILE_NOT_FOUND || Error == ERROR_PATH_NOT_FOUND ? TFileDeletion::NotFound
                                                                          : TFileDeletion::Failed;
  }
  if (Attr & FILE_ATTRIBUTE_READONLY) SetFileAttributesA(Name.c_str(), Attr & ~FILE_ATTRIBUTE_READONLY);
  if (DeleteFileA(Name.c_str())) return TFileDeletion::Deleted;
  if (Attr & FILE_ATTRIBUTE_READONLY) SetFileAttributesA(Name.c_str(), Attr);
  return TFileDeletion::Failed;
}

bool TWin32UndoOperations::RemoveDir(const std::string& Dir) {
  TFsRedirection inView(View);
  return RemoveDirectoryA(Dir.c_str()) != 0;
}

bool TWin32UndoOperations::DelTree(const std::string& Path, bool IsDir, bool DeleteFiles, bool DeleteSubdirsAlso,
                                   const TDirRemover& RemoveDir) {
  TFsRedirection inView(View);
  return cw::DelTree(Path, IsDir, DeleteFiles, DeleteSubdirsAlso, RemoveDir);
}

// Windows keeps a process's current directory open, and a directory held that way cannot be
// removed.
void TWin32UndoOperations::SetCurrentDirToWindowsDir() { SetCurrentDirectoryA(GetWinDir().c_str()); }
void TWin32UndoOperations::Sleep(unsigned Milliseconds) { ::Sleep(Milliseconds); }

bool TWin32UndoOperations::DecrementSharedCount(const std::string& Filename) {
  return cw::DecrementSharedCount(Filename, View);
}
bool TWin32UndoOperations::UnregisterServer(const std::string& Filename) {
  return CallUnregisterServer(Filename, View);
}
bool TWin32UndoOperations::UnregisterTypeLibrary(const std::string& Filename) {
  return cw::UnregisterTypeLibrary(Filename);
}

bool TWin32UndoOperations::DeleteFontRegistration(const std::string& FontName) {
  return cw::DeleteFontRegistration(FontName);
}

bool TWin32UndoOperations::UnloadFontResource(const std::string& FontFile) {
  return RemoveFontResourceA(FontFile.c_str()) != 0;
}
void TWin32UndoOperations::BroadcastFontChange() { cw::BroadcastFontChange(); }

void TWin32UndoOperations::DeleteIniEntry(const std::string& Filename, const std::string& Section,
                                          const std::string& Key) {
  TFsRedirection inView(View);
  cw::DeleteIniEntry(Section, Key, Filename);
}
void TWin32UndoOperations::DeleteIniSection(const std::string& Filename, const std::string& Section) {
  TFsRedirection inView(View);
  cw::DeleteIniSection(Section, Filename);
}
void TWin32UndoOperations::DeleteIniFileIfEmpty(const std::string& Filename) {
  TFsRedirection inView(View);
  if (!Filename.empty()) cw::DeleteIniFileIfEmpty(Filename);
}
bool TWin32UndoOperations::IsIniSectionEmpty(const std::string& Filename, const std::string& Section) {
  TFsRedirection inView(View);
  return cw::IsIniSectionEmpty(Section, Filename);
}

bool TWin32UndoOperations::RegKeyOpens(uint32_t Root, const std::string& Subkey, unsigned Access) {
  return static_cast<bool>(OpenRegKey(RootKeyHandle(Root), Subkey, AccessMask(Access), View));
}
bool TWin32UndoOperations::RegDeleteKeyTree(uint32_t Root, const std::string& Subkey) {
  return cw::RegDeleteKeyTree(RootKeyHandle(Root), Subkey, View);
}
bool TWin32UndoOperations::RegRemoveKey(uint32_t Root, const std::string& Subkey) {
  return DeleteRegKey(RootKeyHandle(Root), Subkey, View) == ERROR_SUCCESS;
}
bool TWin32UndoOperations::RegSetEmptyString(uint32_t Root, const std::string& Subkey, const std::string& ValueName) {
  TRegKey Key = OpenRegKey(RootKeyHandle(Root), Subkey, KEY_SET_VALUE, View);
  static const BYTE Empty[1] = {0};
  return Key && RegSetValueExA(Key.Get(), ValueName.c_str(), 0, REG_SZ, Empty, 1) == ERROR_SUCCESS;
}
bool TWin32UndoOperations::RegQueryCounts(uint32_t Root, const std::string& Subkey, uint32_t& SubKeys,
                                          uint32_t& Values) {
  TRegKey Key = OpenRegKey(RootKeyHandle(Root), Subkey, KEY_QUERY_VALUE, View);
  DWORD NumKeys = 0, NumValues = 0;
  if (!Key || RegQueryInfoKeyA(Key.Get(), nullptr, nullptr, nullptr, &NumKeys, nullptr, nullptr, &NumValues,
                               nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
    return false;
  SubKeys = NumKeys;
  Values = NumValues;
  return true;
}
bool TWin32UndoOperations::RegValueExists(uint32_t Root, const std::string& Subkey, const std::string& ValueName) {
  TRegKey Key = OpenRegKey(RootKeyHandle(Root), Subkey, KEY_QUERY_VALUE, View);
  return Key && RegHasValue(Key.Get(), ValueName);
}
bool TWin32UndoOperations::RegRemoveValue(uint32_t Root, const std::string& Subkey, const std::string& ValueName) {
  TRegKey Key = OpenRegKey(RootKeyHandle(Root), Subkey, KEY_SET_VALUE, View);
  return Key && RegDeleteValueA(Key.Get(), ValueName.c_str()) == ERROR_SUCCESS;
}

bool TWin32UndoOperations::ExecProgram(const std::string& Filename, const std::string& Params,
                                       const std::string& WorkingDir, bool WaitUntilTerminated, bool WaitUntilIdle,
                                       int ShowCmd) {
  int32_t ErrorCode = 0;
  TFsRedirection inView(View);
  return InstExec(Filename, Params, WorkingDir, WaitUntilTerminated, WaitUntilIdle, ShowCmd, PumpMessages,
                  ErrorCode);
}

bool TWin32UndoOperations::ShellExecProgram(const std::string& Filename, const std::string& Params,
                                            const std::string& WorkingDir, int ShowCmd) {
  int32_t ErrorCode = 0;
  TFsRedirection inView(View);
  return InstShellExec(Filename, Params, WorkingDir, ShowCmd, ErrorCode);
}

void TWin32UndoOperations::NotifyShell(TShellChange Change, const std::string& Path) {
  switch (Change) {
    case TShellChange::DirRemoved:
      SHChangeNotify(SHCNE_RMDIR, SHCNF_PATHA, Path.c_str(), nullptr);
      break;
    case TShellChange::FileDeleted:
      SHChangeNotify(SHCNE_DELETE, SHCNF_PATHA, Path.c_str(), nullptr);
      break;
    case TShellChange::DirUpdated:
      // SHCNF_FLUSH holds the call until the notification has been delivered; the other cases
      // return at once.
      SHChangeNotify(SHCNE_UPDATEDIR, SHCNF_PATHA | SHCNF_FLUSH, Path.c_str(), nullptr);
      break;
    case TShellChange::AssociationsChanged:
      // This event concerns no single path, so both items are null and the flag is SHCNF_IDLIST.
      SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
      break;
  }
}

// The DDE calls raise on failure; the undo only records that a step did not succeed.
bool TWin32UndoOperations::ProgmanConnect() {
  if (ProgmanConv) return true;
  try {
    // Each stage is kept when a later one raises: after a failed Connect the next try reuses Dde
    // and ProgmanName.
    if (!Dde) Dde = std::make_unique<TDDE>();
    if (!ProgmanName) ProgmanName = Dde->CreateStringHandle(ProgmanService);
    // The same string serves as both service and topic.
    ProgmanConv = Dde->Connect(ProgmanName, ProgmanName);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool TWin32UndoOperations::ProgmanExecute(const std::string& Command) {
  if (!ProgmanConv) return false;
  try {
    return Dde->Execute(ProgmanConv, Command, true);
  } catch (const std::exception&) {
    return false;
  }
}

bool TWin32UndoOperations::ProgmanRequest(const std::string& Item, std::string& Reply) {
  if (!ProgmanConv) return false;
  // Declared outside the try block so that the cleanup below can release whatever was obtained
  // before a call raised.
  HSZ ItemName = nullptr;
  HDDEDATA DataHandle = nullptr;
  bool Received = false;
  try {
    ItemName = Dde->CreateStringHandle(Item);
    const void* Data = nullptr;
    DWORD Size = 0;
    Dde->Request(ProgmanConv, ItemName, CF_TEXT, DataHandle, Data, Size);
    const char* Text = static_cast<const char*>(Data);
    // The text ends at its null or at Size, whichever comes first: 32 bytes starting with "Main"
    // and a null give 4 characters.
    Reply.assign(Text, strnlen(Text, Size));
    Dde->UnaccessData(DataHandle);
    Received = true;
  } catch (const std::exception&) {
  }
  if (DataHandle) Dde->FreeDataHandle(DataHandle);
  if (ItemName) Dde->FreeStringHandle(ItemName);
  return Received;
}

void TWin32UndoOperations::ProgmanDisconnect() {
  // The conversation and the string handle were made through Dde, so both go before it is
  // destroyed.
  if (ProgmanConv) Dde->Disconnect(ProgmanConv);
  if (ProgmanName) Dde->FreeStringHandle(ProgmanName);
  Dde.reset();
}

TWin32UndoOperations& Win32UndoOperations() {
  // Built at the first call and destroyed at program exit, which also ends a conversation still
  // open.
  static TWin32UndoOperations Ops;
  return Ops;
}

}  // namespace cw
