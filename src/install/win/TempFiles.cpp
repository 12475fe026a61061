#include "install/win/TempFiles.h"

#include <windows.h>

#include "base/Exceptions.h"
#include "common/PathFunc.h"
#include "common/RunState.h"
#include "common/win/PrivateDirectory.h"
#include "common/win/SystemRandom.h"
#include "common/win/Win32File.h"
#include "install/UniqueName.h"
#include "install/win/InstUtil.h"
#include "setupdata/Messages.h"

namespace cw {

namespace {

// A failed "create new" because the name is in use: an existing file or directory, or a file
// whose deletion is still pending (which reports access denied).
bool NameTaken(DWORD Code, const std::string& Name) {
  if (Code == ERROR_FILE_EXISTS || Code == ERROR_ALREADY_EXISTS) return true;
  return Code == ERROR_ACCESS_DENIED && GetFileAttributesA(Name.c_str()) != INVALID_FILE_ATTRIBUTES;
}

HANDLE CreateNewFile(const std::string& Name) {
  return CreateFileA(Name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                     nullptr);
}

uint32_t SystemRandomNumber(uint32_t Range) {
  uint32_t N = 0;
  if (!SystemRandom(&N, sizeof N)) return RandomNumber(Range);
  return N % Range;
}

}  // namespace

TUniqueFile CreateUniqueFile(const std::string& Path, const std::string& Extension) {
  TUniqueFile File;
  File.Name = TakeUniqueName(
      Path, Extension, RandomNumber,
      [&](const std::string& Name) {
        File.Handle.Reset(CreateNewFile(Name));
        if (File.Handle) return true;
        const DWORD Code = GetLastError();
        if (NameTaken(Code, Name)) return false;
        RaiseWin32Error(Code);
      },
      CreateNewTries);
  return File;
}

std::string MoveToUniqueName(const std::string& File, const std::string& Extension) {
  return TakeUniqueName(
      ExtractFilePath(File), Extension, RandomNumber,
      [&](const std::string& Name) {
        if (MoveFileA(File.c_str(), Name.c_str())) return true;
        const DWORD Code = GetLastError();
        if (NameTaken(Code, Name)) return false;
        RaiseWin32Error(Code);
      },
      CreateNewTries);
}

std::string CopyToUniqueName(const std::string& File, const std::string& Path, const std::string& Extension,
                             const TRandomSource& Random) {
  return TakeUniqueName(
      Path, Extension, Random,
      [&](const std::string& Name) {
        if (CopyFileA(File.c_str(), Name.c_str(), TRUE)) return true;
        const DWORD Code = GetLastError();
        if (NameTaken(Code, Name)) return false;
        RaiseWin32Error(Code);
      },
      CreateNewTries);
}

TFileHandle CreateNewFileNamed(const std::string& Name) {
  TFileHandle File(CreateNewFile(Name));
  if (!File) RaiseWin32Error(GetLastError());
  return File;
}

void ReplaceByRename(const std::string& Source, const std::string& Dest) {
  // The Windows 95 family has no replacing move, and no links either.
  if (!OnNTPlatform) DeleteFileA(Dest.c_str());
  const BOOL Moved = OnNTPlatform ? MoveFileExA(Source.c_str(), Dest.c_str(), MOVEFILE_REPLACE_EXISTING)
                                  : MoveFileA(Source.c_str(), Dest.c_str());
  if (!Moved) RaiseWin32Error(GetLastError());
}

std::string CreatePrivateTempDir(const std::string& Parent) {
  TPrivateDirCreator Creator(OnNTPlatform);
  return TakeUniqueName(
      Parent, ".tmp", SystemRandomNumber,
      [&](const std::string& Name) {
        if (Creator.Create(Name.c_str())) return true;
        if (NameTaken(GetLastError(), Name)) return false;
        throw Exception(FormatMsg1(msgErrorCreatingDir, Name));
      },
      CreateNewTries);
}

}  // namespace cw
