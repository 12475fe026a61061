#include "script/win/ScriptFuncFiles.h"

#include <windows.h>

#include <cctype>
#include <string>

#include "common/PathNames.h"
#include "common/RunState.h"
#include "common/win/FileSystem.h"
#include "common/win/FsRedirection.h"
#include "common/win/Handles.h"
#include "common/win/IniFiles.h"
#include "common/win/Registry.h"
#include "common/win/SystemLibrary.h"
#include "script/ScriptFunctions.h"

namespace cw {

namespace {

// The single search that FindFirst and FindNext share. It stays open between script calls until
// FindNext finds nothing more, another FindFirst begins or CloseScriptFileSearch is called.
TFindHandle FileSearch;

bool IsSetupProgram(const TRunFacts& Facts, const std::string& Name) {
  return ComparePaths(Name, Facts.Start.SetupProgramFile) == 0;
}

std::string FindDataName(const WIN32_FIND_DATAA& Data) { return Data.cFileName; }

// The characters of a full-path query for Name; empty on failure.
std::string FullPathName(const std::string& Name) {
  char Buffer[MAX_PATH * 2];
  char* FilePart = nullptr;
  // On success N is the length without the closing zero; when the buffer is too short, N is the
  // size needed including that zero. With the 520 bytes here, 519 is still a complete path, while
  // 520 or more means that the buffer holds no usable text.
  DWORD N = GetFullPathNameA(Name.c_str(), sizeof(Buffer), Buffer, &FilePart);
  return (N == 0 || N >= sizeof(Buffer)) ? std::string() : std::string(Buffer, N);
}

// The network (UNC) form of a path on a mapped drive; the full path otherwise.
std::string UNCPathName(const std::string& Name) {
  std::string Full = FullPathName(Name);
  // An empty result, or a path without a drive letter such as one already in network form, has no
  // mapping to look up and is returned as it is.
  if (Full.size() < 2 || Full[1] != ':') return Full;
  char Remote[MAX_PATH * 2];
  DWORD Size = sizeof(Remote);
  std::string Drive = Full.substr(0, 2);
  if (NetConnectionOf(Drive.c_str(), Remote, &Size) != NO_ERROR) return Full;
  // Only the drive part is replaced. If Z: stands for \\server\share, Z:\docs\a.txt becomes
  // \\server\share plus \docs\a.txt.
  return std::string(Remote) + Full.substr(2);
}

void ForceDirectoriesOf(std::string Dir) {
  Dir = RemoveBackslash(Dir);
  if (Dir.size() < 3 || DirExists(Dir)) return;
  ForceDirectoriesOf(ExtractFilePath(Dir));
  CreateDirectoryA(Dir.c_str(), nullptr);
}

// Tries Name as given first, then in each directory of the semicolon list from left to right; the
// first hit wins and an empty text means no hit. For a.txt and the list C:\X;;D: it tries a.txt,
// C:\X\a.txt and D:a.txt.
std::string SearchFile(const std::string& Name, const std::string& DirList) {
  if (FileExistsNotDir(Name)) return Name;
  size_t Start = 0;
  while (Start <= DirList.size()) {
    size_t End = DirList.find(';', Start);
    if (End == std::string::npos) End = DirList.size();
    std::string Dir = DirList.substr(Start, End - Start);
    // After the last directory End equals the list's size, so Start moves one past it and the loop
    // ends.
    Start = End + 1;
    // Without this an empty item would turn into a search in the root of the current drive, and
    // Dir.back() below needs at least one character.
    if (Dir.empty()) continue;
    const char Last = Dir.back();
    std::string Candidate = (Last == ':' || Last == '\\') ? Dir + Name : Dir + "\\" + Name;
    if (FileExistsNotDir(Candidate)) return Candidate;
  }
  return {};
}

// Bytes of the drive letter's root: free ones or all of them, in 32 bits; -1 when unknown.
int32_t DriveBytes(const std::string& Drive, bool Free) {
  if (Drive.empty()) return -1;
  // toupper is undefined for negative values other than EOF, which a plain char can hold, hence
  // the cast to unsigned char. Only the first character counts: both "c" and "C:\Temp" lead to
  // C:\.
  const char Letter = static_cast<char>(std::toupper(static_cast<unsigned char>(Drive[0])));
  std::string Root = std::string(1, Letter) + ":\\";
  DWORD SectorsPerCluster, BytesPerSector, FreeClusters, TotalClusters;
  // Lives until the function returns, so it covers the query below.
  TCriticalErrorModeScope NoDialogs;
  if (!GetDiskFreeSpaceA(Root.c_str(), &SectorsPerCluster, &BytesPerSector, &FreeClusters,
                         &TotalClusters))
    return -1;
  uint32_t Bytes = SectorsPerCluster * BytesPerSector * (Free ? FreeClusters : TotalClusters);
  return static_cast<int32_t>(Bytes);
}

void InstallFileTests(const TRunFacts& Facts) {
  SetFileFunction(Facts, "FileExists", [](TPasCallArgs& A) { A.Result().SetBoolean(FileExistsNotDir(A[0].GetString())); });
  SetFileFunction(Facts, "DirExists", [](TPasCallArgs& A) { A.Result().SetBoolean(DirExists(A[0].GetString())); });
  SetFileFunction(Facts, "FileOrDirExists", [](TPasCallArgs& A) { A.Result().SetBoolean(FileOrDirExists(A[0].GetString())); });
  SetScriptFunction("GetShortName", [](TPasCallArgs& A) { A.Result().SetString(GetShortName(A[0].GetString())); });
  SetScriptFunction("GetWinDir", [](TPasCallArgs& A) { A.Result().SetString(GetWinDir()); });
  SetScriptFunction("GetSystemDir", [](TPasCallArgs& A) { A.Result().SetString(GetSystemDir()); });
  SetScriptFunction("GetTempDir", [](TPasCallArgs& A) { A.Result().SetString(GetTempDir()); });
  SetScriptFunction("GetEnv", [](TPasCallArgs& A) { A.Result().SetString(GetEnv(A[0].GetString())); });
  SetFileFunction(Facts, "FileSearch", [](TPasCallArgs& A) {
    A.Result().SetString(SearchFile(A[0].GetString(), A[1].GetString()));
  });
}

void InstallIniFunctions(const TRunFacts& Facts) {
  SetFileFunction(Facts, "GetIniString", [](TPasCallArgs& A) {
    A.Result().SetString(GetIniString(A[0].GetString(), A[1].GetString(), A[2].GetString(), A[3].GetString()));
  });
  SetFileFunction(Facts, "GetIniInt", [](TPasCallArgs& A) {
    A.Result().SetInt(GetIniInt(A[0].GetString(), A[1].GetString(), A[2].GetLongint(), A[3].GetLongint(),
                                A[4].GetLongint(), A[5].GetString()));
  });
  SetFileFunction(Facts, "GetIniBool", [](TPasCallArgs& A) {
    A.Result().SetBoolean(GetIniBool(A[0].GetString(), A[1].GetString(), A[2].GetBoolean(), A[3].GetString()));
  });
  SetFileFunction(Facts, "IniKeyExists", [](TPasCallArgs& A) {
    A.Result().SetBoolean(IniKeyExists(A[0].GetString(), A[1].GetString(), A[2].GetString()));
  });
  SetFileFunction(Facts, "IsIniSectionEmpty", [](TPasCallArgs& A) {
    A.Result().SetBoolean(IsIniSectionEmpty(A[0].GetString(), A[1].GetString()));
  });
  SetFileFunction(Facts, "SetIniString", [](TPasCallArgs& A) {
    A.Result().SetBoolean(SetIniString(A[0].GetString(), A[1].GetString(), A[2].GetString(), A[3].GetString()));
  });
  SetFileFunction(Facts, "SetIniInt", [](TPasCallArgs& A) {
    A.Result().SetBoolean(SetIniInt(A[0].GetString(), A[1].GetString(), A[2].GetLongint(), A[3].GetString()));
  });
  SetFileFunction(Facts, "SetIniBool", [](TPasCallArgs& A) {
    A.Result().SetBoolean(SetIniBool(A[0].GetString(), A[1].GetString(), A[2].GetBoolean(), A[3].GetString()));
  });
  SetFileFunction(Facts, "DeleteIniEntry", [](TPasCallArgs& A) {
    DeleteIniEntry(A[0].GetString(), A[1].GetString(), A[2].GetString());
  });
  SetFileFunction(Facts, "DeleteIniSection", [](TPasCallArgs& A) {
    DeleteIniSection(A[0].GetString(), A[1].GetString());
  });
}

void InstallRegistryFunctions(const TRunFacts& Facts) {
  SetScriptFunction("RegQueryStringValue", [&Facts](TPasCallArgs& A) {
    TRegKey Key = OpenRegKey(RootKeyHandle(A[0].GetCardinal()), A[1].GetString(), KEY_QUERY_VALUE,
                             InstallView(Facts.Summary.Is64BitInstallMode));
    std::string Value = A[3].GetString();
    const bool Ok = Key && RegQueryStringValue(Key.Get(), A[2].GetString(), Value);
    if (Ok) A[3].SetString(Value);
    A.Result().SetBoolean(Ok);
  });
}

void InstallFileOperations(const TRunFacts& Facts) {
  SetFileFunction(Facts, "FileCopy", [&Facts](TPasCallArgs& A) {
    const std::string From = A[0].GetString();
    A.Result().SetBoolean(!IsSetupProgram(Facts, From) &&
                          CopyFileA(From.c_str(), A[1].GetString().c_str(), A[2].GetBoolean()));
  });
  SetFileFunction(Facts, "RenameFile", [&Facts](TPasCallArgs& A) {
    const std::string From = A[0].GetString();
    A.Result().SetBoolean(!IsSetupProgram(Facts, From) && MoveFileA(From.c_str(), A[1].GetString().c_str()));
  });
  SetFileFunction(Facts, "DeleteFile", [](TPasCallArgs& A) { A.Result().SetBoolean(DeleteFileA(A[0].GetString().c_str())); });
  SetFileFunction(Facts, "CreateDir", [](TPasCallArgs& A) {
    A.Result().SetBoolean(CreateDirectoryA(A[0].GetString().c_str(), nullptr));
  });
  SetFileFunction(Facts, "RemoveDir", [](TPasCallArgs& A) { A.Result().SetBoolean(RemoveDirectoryA(A[0].GetString().c_str())); });
  SetFileFunction(Facts, "ForceDirectories", [](TPasCallArgs& A) { ForceDirectoriesOf(A[0].GetString()); });
  SetScriptFunction("GetCurrentDir", [](TPasCallArgs& A) { A.Result().SetString(GetCurrentDir()); });
  SetScriptFunction("SetCurrentDir", [](TPasCallArgs& A) {
    A.Result().SetBoolean(SetCurrentDirectoryA(A[0].GetString().c_str()));
  });
  SetScriptFunction("ExpandFileName", [](TPasCallArgs& A) { A.Result().SetString(FullPathName(A[0].GetString())); });
  SetScriptFunction("ExpandUNCFileName", [](TPasCallArgs& A) { A.Result().SetString(UNCPathName(A[0].GetString())); });
  SetScriptFunction("DiskFree", [](TPasCallArgs& A) { A.Result().SetInt(DriveBytes(A[0].GetString(), true)); });
  SetScriptFunction("DiskSize", [](TPasCallArgs& A) { A.Result().SetInt(DriveBytes(A[0].GetString(), false)); });
}

void InstallFileSearch(const TRunFacts& Facts) {
  SetFileFunction(Facts, "FindFirst", [](TPasCallArgs& A) {
    CloseScriptFileSearch();
    WIN32_FIND_DATAA Data;
    TCriticalErrorModeScope NoDialogs;
    FileSearch.Reset(FindFirstFileA(A[0].GetString().c_str(), &Data));
    A.Result().SetString(FileSearch ? FindDataName(Data) : std::string());
  });
  SetFileFunction(Facts, "FindNext", [](TPasCallArgs& A) {
    WIN32_FIND_DATAA Data;
    if (FileSearch && FindNextFileA(FileSearch.Get(), &Data)) {
      A.Result().SetString(FindDataName(Data));
      return;
    }
    CloseScriptFileSearch();
    A.Result().SetString("");
  });
}

}  // namespace

void SetFileFunction(const TRunFacts& Facts, const char* Name, TScriptFunctionHandler Handler) {
  SetScriptFunction(Name, [&Facts, Handler = std::move(Handler)](TPasCallArgs& Args) {
    TFsRedirection inView(InstallView(Facts.Summary.Is64BitInstallMode));
    Handler(Args);
  });
}

// Must accept the case of no open search, since FindFirst calls it each time before it starts one.
void CloseScriptFileSearch() { FileSearch.Reset(); }

void InstallFileScriptFunctions(const TRunFacts& Facts) {
  InstallFileTests(Facts);
  InstallIniFunctions(Facts);
  InstallRegistryFunctions(Facts);
  InstallFileOperations(Facts);
  InstallFileSearch(Facts);
}

}  // namespace cw
