/*
 * Carries out changes to the machine around the copied files: moves put off until the next
 * restart, tree deletion, a .pif flag, mutex checks and unique names. On NT a put-off move goes to
 * MoveFileEx; elsewhere it becomes a line in WININIT.INI, whose new text is written in full to a
 * second file that then takes its place. Both ways tell the rollback functions before they change
 * anything, and that order must stay. Random numbers come from one shared generator, which runs
 * from its fixed default seed until Randomize is called.
 */
#include "install/win/InstUtil.h"

#include <windows.h>

#include <random>
#include <vector>

#include "base/Exceptions.h"
#include "common/ErrorMessages.h"
#include "common/PathFunc.h"
#include "common/RunState.h"
#include "common/StringFunc.h"
#include "common/win/FileUtil.h"
#include "common/win/Handles.h"
#include "common/win/SystemRandom.h"
#include "common/win/SystemRestart.h"
#include "common/win/Win32File.h"
#include "install/UniqueName.h"
#include "install/WinInit.h"
#include "install/win/Rollback.h"
#include "install/win/TempFiles.h"
#include "setupdata/Messages.h"

namespace cw {

namespace {

std::minstd_rand& RunRandom() {
  static std::minstd_rand Generator;
  return Generator;
}


std::string WindowsDirectory() { return WindowsDir.empty() ? GetWinDir() : WindowsDir; }

std::string ReadWholeFile(const std::string& Name) {
  TWin32FileStream File(Name, TWin32FileStream::TMode::fmOpenReadDenyWrite);
  std::string Text(static_cast<size_t>(File.Size()), '\0');
  File.ReadBuffer(Text.data(), Text.size());
  return Text;
}

void WriteWholeFile(HANDLE File, const std::string& Text) {
  DWORD Written = 0;
  if (!WriteFile(File, Text.data(), static_cast<DWORD>(Text.size()), &Written, nullptr)) RaiseLastError();
  // WriteFile can report success after writing fewer bytes than asked, so the count is compared
  // too and a short write is raised as a full disk.
  if (Written != Text.size()) throw EInOutError(Win32ErrorText(ERROR_DISK_FULL));
}

// Puts NewFile in place of Target without a moment in which neither exists: Target is moved
// aside first and moved back when NewFile cannot take its place.
void ReplaceFileKeepingOriginal(const std::string& NewFile, const std::string& Target) {
  const std::string Backup = MoveToUniqueName(Target, ".tmp");
  if (!MoveFileA(NewFile.c_str(), Target.c_str())) {
    // The error code is taken before the move back, because that call can overwrite the thread's
    // last error.
    const DWORD Code = GetLastError();
    MoveFileA(Backup.c_str(), Target.c_str());
    RaiseWin32Error(Code);
  }
  DeleteFileA(Backup.c_str());
}

// The Windows 95 family: a "Target=Source" line in the [rename] section of WININIT.INI.
void RestartReplaceThroughWinInit(const std::string& TempFile, const std::string& DestFile) {
  const std::string WinDir = WindowsDirectory();
  const std::string WinInit = AddBackslash(WinDir) + "WININIT.INI";
  // WININIT.INI is processed before long file names are available, so both names are stored in
  // their short form. An empty DestFile stays empty, which marks a deletion.
  const TWinInitRename Rename{DestFile.empty() ? std::string() : GetShortName(DestFile), GetShortName(TempFile)};
  if (!FileExistsNotDir(WinInit)) {
    SaveFileCreation(WinInit);
    WriteWholeFile(CreateNewFileNamed(WinInit).Get(), AddWinInitRenames("", {Rename}));
    return;
  }
  // The system may hold a cached copy of the file; have it written out first.
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, WinInit.c_str());
  const std::string Text = ReadWholeFile(WinInit);
  SaveFileCopy(WinInit);
  // The new file is made in the same directory as WININIT.INI, so putting it in place is a plain
  // rename within one volume.
  TUniqueFile Out = CreateUniqueFile(WinDir, ".tmp");
  const std::string& OutName = Out.Name;
  try {
    WriteWholeFile(Out.Handle.Get(), AddWinInitRenames(Text, {Rename}));
    // The handle is closed before the swap, since an open handle can make the rename fail.
    Out.Handle.Reset();
    ReplaceFileKeepingOriginal(OutName, WinInit);
  } catch (...) {
    DeleteFileA(OutName.c_str());
    throw;
  }
}

bool IsDotOrDotDot(const char* Name) {
  return Name[0] == '.' && (Name[1] == '\0' || (Name[1] == '.' && Name[2] == '\0'));
}

}  // namespace

void Randomize() {
  uint32_t Seed = 0;
  // The shift binds tighter than the exclusive or, so the process id lands in the upper half: tick
  // count 5 and process id 3 give 0x00030005.
  if (!SystemRandom(&Seed, sizeof Seed)) Seed = GetTickCount() ^ GetCurrentProcessId() << 16;
  RunRandom().seed(Seed);
}

uint32_t RandomNumber(uint32_t Range) {
  // Range must be at least 1, because 0 - 1 wraps to 4294967295. A Range of 32 gives 0 to 31.
  return std::uniform_int_distribution<uint32_t>(0, Range - 1)(RunRandom());
}

std::string GenerateUniqueName(const std::string& Path, const std::string& Extension) {
  return GenerateUniqueName(Path, Extension, RandomNumber,
                            [](const std::string& Name) { return FileOrDirExists(Name); });
}

void RestartReplace(const std::string& TempFile, const std::string& DestFile) {
  if (!OnNTPlatform) {
    RestartReplaceThroughWinInit(TempFile, DestFile);
    return;
  }
  NoteRestartMove(GetFullPath(TempFile));
  if (!MoveFileExA(TempFile.c_str(), DestFile.empty() ? nullptr : DestFile.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_DELAY_UNTIL_REBOOT))
    RaiseFunctionFailed("MoveFileEx", GetLastError());
}

void DelayDeleteFile(const std::string& Filename, int Tries) {
  for (int Attempt = 0; Attempt < Tries; ++Attempt) {
    // The wait comes before each attempt but the first, so three tries sleep at most twice, 500 ms
    // in all.
    if (Attempt > 0) Sleep(250);
    if (DeleteFileA(Filename.c_str())) return;
    const DWORD Code = GetLastError();
    // A file or folder that is already missing counts as success; other errors, such as a file in
    // use, lead to another try.
    if (Code == ERROR_FILE_NOT_FOUND || Code == ERROR_PATH_NOT_FOUND) return;
  }
}

// Works depth first: a subdirectory is emptied and removed by a nested call, which gets the same
// DeleteDirProc, before its parent is removed. The result of DeleteFileA is not looked at, so a
// file that stays shows up only when the directory holding it cannot be removed.
bool DelTree(const std::string& Path, bool IsDir, bool DeleteFiles, bool DeleteSubdirsAlso,
             const TDirRemover& DeleteDirProc) {
  bool Result = true;
  if (DeleteFiles) {
    // With IsDir, "C:\App" gives the base "C:\App\" and the pattern "C:\App\*". Without it,
    // "C:\App\*.tmp" is the pattern as it stands and "C:\App\" the base put before each name
    // found.
    const std::string Base = IsDir ? AddBackslash(Path) : ExtractFilePath(Path);
    const std::string Pattern = IsDir ? Base + "*" : Path;
    WIN32_FIND_DATAA Found;
    TFindHandle Find(FindFirstFileA(Pattern.c_str(), &Found));
    if (Find) {
      do {
        // "." and ".." are this directory and its parent, never something to change here.
        if (IsDotOrDotDot(Found.cFileName)) continue;
        const std::string Name = Base + Found.cFileName;
        // DeleteFile refuses a read-only file, so this one attribute is cleared first and the
        // others are kept.
        if (Found.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
          SetFileAttributesA(Name.c_str(), Found.dwFileAttributes & ~FILE_ATTRIBUTE_READONLY);
        if (!(Found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
          DeleteFileA(Name.c_str());
        else if (DeleteSubdirsAlso && !DelTree(Name, true, true, true, DeleteDirProc))
          Result = false;
      } while (FindNextFileA(Find.Get(), &Found));
    }
  }
  if (IsDir) {
    const bool Removed = DeleteDirProc ? DeleteDirProc(Path) : RemoveDirectoryA(Path.c_str()) != FALSE;
    if (!Removed) Result = false;
  }
  return Result;
}

void RestartWindows() {
  if (RequestSystemRestart(OnNTPlatform)) return;
  MessageBoxA(nullptr, MessageTable[msgErrorRestartingComputer].c_str(), MessageTable[msgErrorTitle].c_str(),
              MB_OK | MB_ICONEXCLAMATION);
}

bool CheckForMutexes(const std::string& Mutexes) {
  std::string Rest = Mutexes;
  while (!Rest.empty()) {
    const size_t Comma = Rest.find(',');
    // Without a comma the whole rest is the last name. The list "A, ,B" opens A, skips the blank
    // item and then opens B, stopping at the first mutex that exists.
    const std::string Name = Trim(Rest.substr(0, Comma));
    Rest = Comma == std::string::npos ? std::string() : Rest.substr(Comma + 1);
    if (Name.empty()) continue;
    TKernelHandle Mutex(OpenMutexA(SYNCHRONIZE, FALSE, Name.c_str()));
    if (Mutex) return true;
  }
  return false;
}

bool ModifyPifFile(const std::string& Filename, bool CloseOnExit) {
  constexpr DWORD MinimumSize = 369, FlagsOffset = 99;
  constexpr uint8_t CloseOnExitBit = 0x10;
  TFileHandle File(CreateFileA(Filename.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!File || GetFileSize(File.Get(), nullptr) < MinimumSize) return false;
  uint8_t Flags = 0;
  DWORD Done = 0;
  if (SetFilePointer(File.Get(), FlagsOffset, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER ||
      !ReadFile(File.Get(), &Flags, 1, &Done, nullptr) || Done != 1)
    return false;
  if (((Flags & CloseOnExitBit) != 0) != CloseOnExit) {
    Flags ^= CloseOnExitBit;
    // Reading the byte moved the file pointer one past it, so the pointer is set back before the
    // write. Flags of 0x13 with CloseOnExit false become 0x03; a bit that already has the wanted
    // value causes no write.
    SetFilePointer(File.Get(), FlagsOffset, nullptr, FILE_BEGIN);
    if (!WriteFile(File.Get(), &Flags, 1, &Done, nullptr) || Done != 1) return false;
  }
  return true;
}

std::string GetComputerNameString() {
  char Buffer[MAX_COMPUTERNAME_LENGTH + 1];
  DWORD Size = sizeof Buffer;
  return GetComputerNameA(Buffer, &Size) ? std::string(Buffer, Size) : std::string();
}

std::string GetUserNameString() {
  char Buffer[256];
  DWORD Size = sizeof Buffer;
  // GetUserName counts the terminating null in Size, unlike GetComputerName, so the text is taken
  // up to the null and not by its length.
  return GetUserNameA(Buffer, &Size) ? std::string(Buffer) : std::string();
}

}  // namespace cw
