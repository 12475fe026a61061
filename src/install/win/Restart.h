#pragma once
// The next restart of Windows: files it replaces or deletes, and asking Windows to restart.
#include <string>

namespace cw {

// At the next restart TempFile replaces DestFile; an empty DestFile deletes TempFile. NT uses a
// delayed move; the Windows 95 family gets a line in the [rename] section of the WININIT.INI in
// WindowsDir (empty: the system's Windows folder).
void RestartReplace(const std::string& TempFile, const std::string& DestFile, const std::string& WindowsDir = "");

// Restarts Windows (with the shutdown privilege on NT); a failure is shown in a message box.
void RestartWindows();

}  // namespace cw
