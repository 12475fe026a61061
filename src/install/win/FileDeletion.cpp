#include "install/win/FileDeletion.h"

#include <windows.h>

#include "common/PathNames.h"
#include "common/win/Handles.h"

namespace cw {

namespace {

bool IsDotOrDotDot(const char* Name) {
  return Name[0] == '.' && (Name[1] == '\0' || (Name[1] == '.' && Name[2] == '\0'));
}

}  // namespace

void DelayDeleteFile(const std::string& Filename, int Tries) {
  for (int attempt = 0; attempt < Tries; ++attempt) {
    if (attempt > 0) Sleep(250);
    if (DeleteFileA(Filename.c_str())) return;
    const DWORD code = GetLastError();
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return;
  }
}

bool DelTree(const std::string& Path, bool IsDir, bool DeleteFiles, bool DeleteSubdirsAlso,
             const TDirRemover& DeleteDirProc) {
  bool result = true;
  if (DeleteFiles) {
    const std::string base = IsDir ? AddBackslash(Path) : ExtractFilePath(Path);
    const std::string pattern = IsDir ? base + "*" : Path;
    WIN32_FIND_DATAA found;
    TFindHandle find(FindFirstFileA(pattern.c_str(), &found));
    if (find) {
      do {
        // "." and ".." are this directory and its parent, never something to change here.
        if (IsDotOrDotDot(found.cFileName)) continue;
        const std::string name = base + found.cFileName;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
          SetFileAttributesA(name.c_str(), found.dwFileAttributes & ~FILE_ATTRIBUTE_READONLY);
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
          DeleteFileA(name.c_str());
        else if (DeleteSubdirsAlso && !DelTree(name, true, true, true, DeleteDirProc))
          result = false;
      } while (FindNextFileA(find.Get(), &found));
    }
  }
  if (IsDir) {
    const bool removed = DeleteDirProc ? DeleteDirProc(Path) : RemoveDirectoryA(Path.c_str()) != FALSE;
    if (!removed) result = false;
  }
  return result;
}

}  // namespace cw
