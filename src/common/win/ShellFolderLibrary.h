#pragma once
// The shell folder library (SHGetFolderPathA) and the shell's item-list functions, loaded once
// at startup when the new shell is available, and the lookup that GetShellFolder uses.
//
// Both libraries are loaded by their full path in the system directory, never through the
// library search path, so a "shfolder.dll" planted next to the setup program (a downloads
// folder) is never loaded into it.

#include <string>

namespace cw {

// Raises msgErrorInternal "S105" when a library cannot be loaded and "S106" when it lacks
// SHGetFolderPathA. Installs the shell folder lookup of common/ShellFolders.h.
void LoadShellFolderLibrary();
// Removes the lookup and frees both libraries (shutdown).
void UnloadShellFolderLibrary();

// {userpf}: the user's own programs folder, where a program installed for one user only goes
// (%LOCALAPPDATA%\Programs). The system's known folder where it has one (Windows 7 and later);
// before that the local application data folder's "Programs"; "" when neither is known.
std::string UserProgramFilesFolder();

}  // namespace cw
