#pragma once
// A running program cannot delete its own file. So when the uninstall is done the uninstaller
// copies itself into the temporary folder and starts the copy, which waits until the
// uninstaller has ended, deletes it and removes the directories that held it. The copy is
// deleted when it ends (it runs from a file opened for deletion on close) and, where that is
// not available (the Windows 95 family), at the next restart.
#include <string>
#include <vector>

#include "uninstall/UninstallOptions.h"

namespace cw {

// A name setup gives an uninstaller: uninsNNN.exe (three digits, any letter case). Only such a
// file is deleted by the finishing copy, whatever its command line says.
bool IsUninstallerName(const std::string& Exe);

// Starts the finishing copy for the uninstaller Exe (the running program), which then removes Exe and, once empty,
// Exe's directory and Dirs (in this order). When the copy cannot be made or started, Exe and
// the directories are queued for deletion at the next restart instead.
void StartFinishingCopy(const std::string& Exe, const std::vector<std::string>& Dirs);

// The copy's work: waits for the uninstaller's process, then deletes its file and directories.
int RunFinishingCopy(const TUninstallSwitches& Switches);

}  // namespace cw
