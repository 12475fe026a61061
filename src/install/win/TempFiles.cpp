#include "install/win/TempFiles.h"

#include <windows.h>

#include <cctype>
#include <vector>

#include "base/Exceptions.h"
#include "common/PathNames.h"
#include "common/RunState.h"
#include "common/win/PrivateDirectory.h"
#include "common/win/SystemLibrary.h"
#include "common/win/SystemRandom.h"
#include "common/win/Win32File.h"
#include "install/UniqueName.h"
#include "install/win/RandomNames.h"
#include "setupdata/Messages.h"

namespace cw {

namespace {

// A failed "create new" because the name is in use: an existing file or directory, or a file
// whose deletion is still pending (which reports access denied).
bool NameTaken(DWORD Code, const std::string& Name) {
  if (Code == ERROR_FILE_EXISTS || Code == ERROR_ALREADY_EXISTS) return true;
  return Code == ERROR_ACCESS_DENIED && GetFileAttributesA(Name.c_str()) != INVALID_FILE_ATTRIBUTES;
}

HANDLE CreateNewFile(const std::string& Name, DWORD ExtraAccess = 0) {
  return CreateFileA(Name.c_str(), GENERIC_READ | GENERIC_WRITE | ExtraAccess, 0, nullptr, CREATE_NEW,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

// ---- renaming through an open handle ----

// The native rename request (FILE_RENAME_INFORMATION) and its status block.
struct TRenameInformation {
  BOOLEAN ReplaceIfExists;
  HANDLE RootDirectory;
  ULONG FileNameLength;
  WCHAR FileName[1];
};
struct TIoStatusBlock {
  LONG Status;
  ULONG_PTR Information;
};
constexpr ULONG FileRenameInformationClass = 10;

// The native name of a full path: "C:\dir" is "\??\C:\dir", "\\server\share" is
// "\??\UNC\server\share". Empty for anything else (device names, "\\?\" forms), and for
// names with a part ending in a dot or a blank or with a forward slash, which the Win32
// functions would change and the native ones take as they stand.
std::string NativePathOf(const std::string& FullPath) {
  if (FullPath.empty() || FullPath.back() == '.' || FullPath.back() == ' ' ||
      FullPath.find_first_of('/') != std::string::npos || FullPath.find(".\\") != std::string::npos ||
      FullPath.find(" \\") != std::string::npos)
    return {};
  const bool DriveLetter = std::isalpha(static_cast<unsigned char>(FullPath[0])) != 0;
  if (FullPath.size() >= 3 && DriveLetter && FullPath[1] == ':' && FullPath[2] == '\\') return "\\??\\" + FullPath;
  if (FullPath.size() > 2 && FullPath[0] == '\\' && FullPath[1] == '\\' && FullPath[2] != '?' &&
      FullPath[2] != '.')
    return "\\??\\UNC\\" + FullPath.substr(2);
  return {};
}

uint32_t SystemRandomNumber(uint32_t Range) {
  uint32_t N = 0;
  if (!SystemRandom(&N, sizeof N)) return RandomNumber(Range);
  return N % Range;
}

}  // namespace

TUniqueFile CreateUniqueFile(const std::string& Path, const std::string& Extension, bool WithRename) {
  TUniqueFile File;
  File.Name = TakeUniqueName(
      Path, Extension, RandomNumber,
      [&](const std::string& Name) {
        File.Handle.Reset(CreateNewFile(Name, WithRename ? DELETE : 0));
        if (!File.Handle && WithRename && GetLastError() == ERROR_ACCESS_DENIED) File.Handle.Reset(CreateNewFile(Name));
        if (File.Handle) return true;
        const DWORD Code = GetLastError();
        if (NameTaken(Code, Name)) return false;
        RaiseWin32Error(Code);
      },
      CreateNewTries);
  return File;
}

bool RenameOpenFile(HANDLE File, const std::string& NewName) {
  // NtSetInformationFile is there on every NT system (SetFileInformationByHandle, which makes
  // the same request, only from Windows Vista on), and its name is the native one on all of them.
  using TNtSetInformationFile = LONG(WINAPI*)(HANDLE, TIoStatusBlock*, void*, ULONG, ULONG);
  if (!Platform.OnNTPlatform) return false;
  static const auto SetInformation = SystemProc<TNtSetInformationFile>("ntdll.dll", "NtSetInformationFile");
  if (!SetInformation) return false;
  const std::string Native = NativePathOf(NewName);
  if (Native.empty()) return false;
  const UINT CodePage = AreFileApisANSI() ? CP_ACP : CP_OEMCP;
  const int Chars = MultiByteToWideChar(CodePage, 0, Native.data(), static_cast<int>(Native.size()), nullptr, 0);
  if (Chars <= 0) return false;
  std::vector<uint8_t> Buffer(sizeof(TRenameInformation) + Chars * sizeof(WCHAR));
  auto* Info = reinterpret_cast<TRenameInformation*>(Buffer.data());
  Info->ReplaceIfExists = FALSE;
  Info->RootDirectory = nullptr;
  Info->FileNameLength = static_cast<ULONG>(Chars * sizeof(WCHAR));
  MultiByteToWideChar(CodePage, 0, Native.data(), static_cast<int>(Native.size()), Info->FileName, Chars);
  TIoStatusBlock Status{};
  return SetInformation(File, &Status, Info, static_cast<ULONG>(Buffer.size()), FileRenameInformationClass) >= 0;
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
  if (!Platform.OnNTPlatform) DeleteFileA(Dest.c_str());
  const BOOL Moved = Platform.OnNTPlatform ? MoveFileExA(Source.c_str(), Dest.c_str(), MOVEFILE_REPLACE_EXISTING)
                                  : MoveFileA(Source.c_str(), Dest.c_str());
  if (!Moved) RaiseWin32Error(GetLastError());
}

std::string CreatePrivateTempDir(const std::string& Parent) {
  TPrivateDirCreator Creator(Platform.OnNTPlatform);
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
