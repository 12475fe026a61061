#pragma once
// Temporary files and directories that nobody else can plant: every name is taken by creating
// it ("create new"), never by opening what is already there, so a file or a link left at the
// name beforehand is skipped rather than written through. No existence check precedes the
// creation; a taken name moves on to the next candidate.
#include <cstdint>
#include <string>

#include "common/win/Handles.h"
#include "install/UniqueName.h"

namespace cw {

// Names tried before giving up with msgErrorTooManyFilesInDir.
constexpr uint32_t CreateNewTries = 1000;

struct TUniqueFile {
  std::string Name;
  TFileHandle Handle;  // open for reading and writing, not shared
};

// A new empty file "cw-NNNNN" + Extension in Path. Failures other than a taken name raise
// EInOutError with the system's text. With WithRename the handle may also rename the file
// (RenameOpenFile); where the system refuses that access for a new file, the file is created
// without it all the same.
TUniqueFile CreateUniqueFile(const std::string& Path, const std::string& Extension, bool WithRename = false);

// Renames the file open as File (a handle of CreateUniqueFile with WithRename) to NewName, a
// full path that must not exist, through the handle itself: the file is neither opened again
// nor looked up by its old name. False when that is not possible (the Windows 95 family, a name
// the system's native form cannot express, a handle without the access, a failure): the caller
// then closes the file and renames it by name, which reports the error if there is one.
bool RenameOpenFile(HANDLE File, const std::string& NewName);

// Moves File to a new unique name in its own directory (a move never replaces an existing
// name); returns that name.
std::string MoveToUniqueName(const std::string& File, const std::string& Extension);

// Copies File to a new unique name in Path (the copy is created new, so it never writes through
// whatever stands at a name already); returns that name.
std::string CopyToUniqueName(const std::string& File, const std::string& Path, const std::string& Extension,
                             const TRandomSource& Random);

// Creates Name, which must not exist yet.
TFileHandle CreateNewFileNamed(const std::string& Name);

// Puts Source (a file of this run) in place of Dest, replacing whatever Dest is by the rename
// itself: a link at Dest is replaced, never followed (deleting it first would not do: some
// systems delete a link's target).
void ReplaceByRename(const std::string& Source, const std::string& Dest);

// The run's own directory in Parent, named from the system's cryptographic random source where
// there is one; on NT only the current user, the administrators and SYSTEM may use it.
std::string CreatePrivateTempDir(const std::string& Parent);

}  // namespace cw
