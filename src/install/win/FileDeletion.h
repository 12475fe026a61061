#pragma once
// Deleting files and directory trees: a file that may still be in use, and a tree below a
// directory or the files a pattern names.
#include <string>

#include "install/UndoOperations.h"

namespace cw {

// Deletes the file, up to Tries attempts 250 ms apart, stopping once it is gone.
void DelayDeleteFile(const std::string& Filename, int Tries);

// Deletes the files (DeleteFiles) and, with DeleteSubdirsAlso, the subdirectories below Path
// (a directory with IsDir, else a path that may hold wildcards), then with IsDir Path itself,
// through DeleteDirProc when given. Read-only files are deleted too. False when a directory
// could not be removed.
bool DelTree(const std::string& Path, bool IsDir, bool DeleteFiles, bool DeleteSubdirsAlso,
             const TDirRemover& DeleteDirProc = {});

}  // namespace cw
