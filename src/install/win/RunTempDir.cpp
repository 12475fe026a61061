#include "install/win/RunTempDir.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

#include "common/PathNames.h"
#include "common/win/Handles.h"
#include "install/win/FileDeletion.h"
#include "install/win/TempFiles.h"

namespace cw {

namespace {

// "pid start-time": the start time tells a later process that got the same id apart.
struct TRunOwner {
  unsigned long ProcessId = 0;
  unsigned long long StartTime = 0;
};

unsigned long long StartTimeOf(HANDLE Process) {
  FILETIME Created, Exited, Kernel, User;
  if (!GetProcessTimes(Process, &Created, &Exited, &Kernel, &User)) return 0;
  return (static_cast<unsigned long long>(Created.dwHighDateTime) << 32) | Created.dwLowDateTime;
}

std::string OwnerText(const TRunOwner& Owner) {
  char Text[64];
  std::snprintf(Text, sizeof Text, "%lu %llu", Owner.ProcessId, Owner.StartTime);
  return Text;
}

// False when the file is missing or does not hold an owner.
bool ReadOwner(const std::string& File, TRunOwner& Owner) {
  TFileHandle Handle(CreateFileA(File.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, 0, nullptr));
  if (!Handle) return false;
  char Text[64] = {};
  DWORD Read = 0;
  if (!ReadFile(Handle.Get(), Text, sizeof Text - 1, &Read, nullptr)) return false;
  return std::sscanf(Text, "%lu %llu", &Owner.ProcessId, &Owner.StartTime) == 2;
}

// The owner still runs; when that cannot be told (no right to look at it) it counts as running.
bool OwnerRuns(const TRunOwner& Owner) {
  TKernelHandle Process(OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, Owner.ProcessId));
  if (!Process) return GetLastError() == ERROR_ACCESS_DENIED;
  DWORD Code = 0;
  if (GetExitCodeProcess(Process.Get(), &Code) && Code != STILL_ACTIVE) return false;
  return StartTimeOf(Process.Get()) == Owner.StartTime;
}

bool IsRunTempDirName(const char* Name) {
  return std::strlen(Name) == 12 && std::strncmp(Name, "cw-", 3) == 0 && lstrcmpiA(Name + 8, ".tmp") == 0;
}

}  // namespace

std::string CreateRunTempDir(const std::string& Parent) {
  const std::string Dir = CreatePrivateTempDir(Parent);
  const TRunOwner Self{GetCurrentProcessId(), StartTimeOf(GetCurrentProcess())};
  const std::string Text = OwnerText(Self);
  TFileHandle File = CreateNewFileNamed(PathCombine(Dir, RunTempDirOwnerFile));
  DWORD Written = 0;
  WriteFile(File.Get(), Text.data(), static_cast<DWORD>(Text.size()), &Written, nullptr);
  return Dir;
}

void RemoveAbandonedRunTempDirs(const std::string& Parent) {
  WIN32_FIND_DATAA Data;
  TFindHandle Find(FindFirstFileA(PathCombine(Parent, "cw-*.tmp").c_str(), &Data));
  if (!Find) return;
  do {
    if (!(Data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !IsRunTempDirName(Data.cFileName)) continue;
    const std::string Dir = PathCombine(Parent, Data.cFileName);
    TRunOwner Owner;
    if (ReadOwner(PathCombine(Dir, RunTempDirOwnerFile), Owner) && !OwnerRuns(Owner)) DelTree(Dir, true, true, true);
  } while (FindNextFileA(Find.Get(), &Data));
}

}  // namespace cw
