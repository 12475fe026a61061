#include "install/win/FileDeletion.h"

#include <windows.h>

#include "common/PathFunc.h"
#include "common/win/Handles.h"

namespace cw {

namespace {

bool IsDotOrDotDot(const char* Name) {
  return Name[0] == '.' && (Name[1] == '\0' || (Name[1] == '.' && Name[2] == '\0'));
}

}  // namespace

void DelayDeleteFile(const std::string& Filename, int Tries) {
  for (int Attempt = 0; Attempt < Tries; ++Attempt) {
    if (Attempt > 0) Sleep(250);
    if (DeleteFileA(Filename.c_str())) return;
    const DWORD Code = GetLastError();
    if (Code == ERROR_FILE_NOT_FOUND || Code == ERROR_PATH_NOT_FOUND) return;
  }
}

bool DelTree(const std::string& Path, bool IsDir, bool DeleteFiles, bool DeleteSubdirsAlso,
             const TDirRemover& DeleteDirProc) {
  bool Result = true;
  if (DeleteFiles) {
    const std::string Base = IsDir ? AddBackslash(Path) : ExtractFilePath(Path);
    const std::string Pattern = IsDir ? Base + "*" : Path;
    WIN32_FIND_DATAA Found;
    TFindHandle Find(FindFirstFileA(Pattern.c_str(), &Found));
    if (Find) {
      do {
        // "." and ".." are this directory and its parent, never something to change here.
        if (IsDotOrDotDot(Found.cFileName)) continue;
        const std::string Name = Base + Found.cFileName;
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

}  // namespace cw
