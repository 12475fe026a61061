#pragma once
// The uninstaller's run: its messages, its data file and their checks, the confirmation, the
// running application, the undo of every installation recorded in the data file (newest
// first) with a progress window, the closing message, and the finishing copy that removes the
// uninstaller itself. Returns the exit code (uninstall/UninstallOptions.h).
#include <string>

namespace cw {

int RunUninstaller(const std::string& ModuleFileName);

}  // namespace cw
