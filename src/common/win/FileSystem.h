#pragma once
// File and directory tests, the Windows and temporary directories, environment variables and
// short names. The tests suppress the system's critical-error dialogs and ignore a trailing
// backslash (except at a drive root).
#include <string>

namespace cw {

bool FileExistsNotDir(const std::string& Name);  // exists and is not a directory
bool DirExists(const std::string& Name);         // exists and is a directory
bool FileOrDirExists(const std::string& Name);

std::string GetWinDir();
std::string GetSystemDir();
// The 32-bit system folder of 64-bit Windows (SysWOW64); empty on 32-bit Windows.
std::string GetSystemWow64Dir();
// "TMP" when it names an existing directory, else "TEMP" likewise, else the Windows directory;
// absolute and with a trailing backslash.
std::string GetTempDir();
// The environment variable's value (any length); empty when unset.
std::string GetEnv(const std::string& Name);
// The running program's own file, full path.
std::string OwnProgramFile();
// The process's current directory (any length); empty when the system cannot tell.
std::string GetCurrentDir();
// Name made absolute against the current directory (any length); Name itself when the system
// cannot make it absolute.
std::string GetFullPath(const std::string& Name);
// The short (8.3) form of an existing path; the path itself when the system has none.
std::string GetShortName(const std::string& Path);
// With the new shell, the string value ValueName ("ProgramFilesDir", "CommonFilesDir") of the
// key "Software\Microsoft\Windows\CurrentVersion" of HKLM; otherwise, or when absent, empty.
// Native64 reads the registry's 64-bit view (on 64-bit Windows only).
std::string ReadWindowsPathValue(const std::string& ValueName, bool Native64 = false);

}  // namespace cw
