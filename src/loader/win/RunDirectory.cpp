#include "loader/win/RunDirectory.h"

#include "common/win/Handles.h"
#include "common/win/PrivateDirectory.h"
#include "common/win/SystemRandom.h"
#include "setupdata/Crc32.h"

namespace cw {

namespace {

// Clocks and process facts, mixed by CRC-32 into each 4 bytes.
void FallbackRandom(void* Buffer, DWORD Size) {
  static DWORD Counter = 0;
  struct {
    LARGE_INTEGER Performance;
    FILETIME Time;
    DWORD Tick, Process, Thread, Count;
    const void* Stack;
  } Facts{};
  auto* Out = static_cast<BYTE*>(Buffer);
  for (DWORD i = 0; i < Size; i += 4) {
    QueryPerformanceCounter(&Facts.Performance);
    GetSystemTimeAsFileTime(&Facts.Time);
    Facts.Tick = GetTickCount();
    Facts.Process = GetCurrentProcessId();
    Facts.Thread = GetCurrentThreadId();
    Facts.Count = ++Counter;
    Facts.Stack = &Facts;
    const uint32_t Mixed = CRC32Of(&Facts, sizeof Facts);
    for (DWORD k = 0; k < 4 && i + k < Size; ++k) Out[i + k] = static_cast<BYTE>(Mixed >> (8 * k));
  }
}

// "cwl-" + 16 random hexadecimal digits + ".tmp".
void AppendRandomName(TText& Name) {
  BYTE Bytes[8];
  RandomBytes(Bytes, sizeof Bytes);
  static const char Hex[] = "0123456789abcdef";
  Name.Append("cwl-");
  for (BYTE B : Bytes) Name.Append(Hex[B >> 4]).Append(Hex[B & 15]);
  Name.Append(".tmp");
}

// The user's temporary directory without its trailing backslash; false when there is none.
bool UserTempDir(TText& Dir) {
  char Buffer[MAX_PATH + 1];
  DWORD Length = GetTempPathA(sizeof Buffer, Buffer);
  if (Length == 0 || Length >= sizeof Buffer) return false;
  while (Length > 0 && Buffer[Length - 1] == '\\') --Length;
  Dir.Append(Buffer, Length);
  return true;
}

}  // namespace

void RandomBytes(void* Buffer, DWORD Size) {
  if (!SystemRandom(Buffer, Size)) FallbackRandom(Buffer, Size);
}

bool TRunDirectory::Create(DWORD& Error) {
  TText Parent;
  if (!UserTempDir(Parent)) {
    Error = GetLastError() ? GetLastError() : ERROR_PATH_NOT_FOUND;
    return false;
  }
  // A name that exists already is never taken over: another try gets a new name.
  TPrivateDirCreator Creator((GetVersion() & 0x80000000u) == 0);
  for (int Try = 0; Try < 16; ++Try) {
    TText Name(Parent.c_str());
    Name.Append('\\');
    AppendRandomName(Name);
    if (Creator.Create(Name.c_str())) {
      Dir = static_cast<TText&&>(Name);
      return true;
    }
    Error = GetLastError();
    if (Error != ERROR_ALREADY_EXISTS) return false;
  }
  return false;
}

void TRunDirectory::Remove() {
  if (Dir.Empty()) return;
  // A program that has just ended may keep its file locked for a moment.
  for (int Try = 0; Try < 100; ++Try) {
    WIN32_FIND_DATAA Found;
    TFindHandle Find(FindFirstFileA(FilePath("*").c_str(), &Found));
    bool Busy = false;
    if (Find) {
      do {
        if (Found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        const TText File = FilePath(Found.cFileName);
        SetFileAttributesA(File.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (!DeleteFileA(File.c_str())) Busy = true;
      } while (FindNextFileA(Find.Get(), &Found));
    }
    Find.Reset();
    if (!Busy && RemoveDirectoryA(Dir.c_str())) {
      Dir.Clear();
      return;
    }
    Sleep(50);
  }
  // Still busy after five seconds: Windows NT removes it at the next restart.
  MoveFileExA(FilePath("setup.exe").c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
  MoveFileExA(Dir.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
  Dir.Clear();
}

}  // namespace cw
