#pragma once
// The uninstaller's run: its messages, its data file and their checks, the confirmation, the
// running application, the undo of every installation recorded in the data file (newest
// first) with a progress window, the closing message, and the finishing copy that removes the
// uninstaller itself. Returns the exit code (uninstall/UninstallOptions.h).
#include <string>

namespace cw {

int RunUninstaller(const std::string& ModuleFileName);

// setup.exe is also the uninstaller: it runs as one when setup placed it (its file is named
// uninsNNN.exe) or when it is the uninstaller's finishing copy (started with /FINISH=).
bool StartedAsUninstaller(const std::string& ModuleFileName);

// The uninstaller's whole run from the program entry, after the DLL search is restricted:
// COM, the common functions, RunUninstaller.
int RunUninstallerProgram(const std::string& ModuleFileName);

}  // namespace cw
