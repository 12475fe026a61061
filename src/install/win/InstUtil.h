#pragma once
// Install utilities that act on the machine outside the installed files themselves: unique
// temporary names, replacing or deleting files in use at the next restart, deleting trees,
// restarting Windows, named mutexes, .pif files and the computer and user names.
// Shared-file counters are in SharedFiles.h, registrations in Registration.h and file versions
// and times in FileInfo.h.
#include <cstdint>
#include <string>

#include "install/UndoOperations.h"

namespace cw {

// Seeds the run's random generator (once, at startup): from the system's cryptographic source
// where there is one, else from the clock and the process id.
void Randomize();

// A number in 0..Range-1 from the run's random generator.
uint32_t RandomNumber(uint32_t Range);

// A name in Path that does not exist yet: "cw-" + five base-32 digits + Extension.
std::string GenerateUniqueName(const std::string& Path, const std::string& Extension);

// At the next restart TempFile replaces DestFile; an empty DestFile deletes TempFile. NT uses a
// delayed move; the Windows 95 family gets a line in WININIT.INI's [rename] section.
void RestartReplace(const std::string& TempFile, const std::string& DestFile);

// Deletes the file, up to Tries attempts 250 ms apart, stopping once it is gone.
void DelayDeleteFile(const std::string& Filename, int Tries);

// Deletes the files (DeleteFiles) and, with DeleteSubdirsAlso, the subdirectories below Path
// (a directory with IsDir, else a path that may hold wildcards), then with IsDir Path itself,
// through DeleteDirProc when given. Read-only files are deleted too. False when a directory
// could not be removed.
bool DelTree(const std::string& Path, bool IsDir, bool DeleteFiles, bool DeleteSubdirsAlso,
             const TDirRemover& DeleteDirProc = {});

// Restarts Windows (with the shutdown privilege on NT); a failure is shown in a message box.
void RestartWindows();

// Some mutex of the comma-separated list exists.
bool CheckForMutexes(const std::string& Mutexes);

// Sets the close-on-exit bit of a .pif file; false when the file is too short or cannot be
// opened.
bool ModifyPifFile(const std::string& Filename, bool CloseOnExit);

// Empty on failure.
std::string GetComputerNameString();
std::string GetUserNameString();

}  // namespace cw
