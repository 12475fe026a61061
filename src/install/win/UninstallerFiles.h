#pragma once
// The uninstaller's files beside the application and the entry in the system's list of
// installed programs. The files share one number NNN: uninsNNN.dat (the uninstall data),
// uninsNNN.exe (the uninstaller program, a file entry of the setup data) and the uninstaller's
// messages, appended to the program or in uninsNNN.msg (always for a signed program). The files
// of an earlier installation of the same application are reused when the setup data allows it.
#include <cstdint>
#include <string>
#include <vector>

#include "install/InstallState.h"
#include "install/UninstallKey.h"

namespace cw {

// Decides the three file names and whether the log will be appended to an existing data file
// (always to one an interrupted installation of this application left); creates the data file
// when a new number is taken. All 1000 numbers in use raises
// msgErrorTooManyFilesInDir.
void PrepareUninstallerFiles(TInstallState& State);

// Moves a new uninstaller that waits under its temporary name over the existing one; each failure
// asks Retry/Cancel, and Cancel aborts silently.
void PlaceUninstallerExe(TInstallState& State);

// Stores the uninstaller's messages when the uninstaller was installed in this run: appended to
// the program, or in the .msg file with /DETACHEDMSG and when the program is signed (so that it
// stays byte for byte as it was signed).
void StoreUninstallerMessages(TInstallState& State);

// Writes the uninstall registry key (after removing the keys of earlier installations of this
// application) and logs its removal. The installation writes it before its files.
void WriteUninstallKey(TInstallState& State);
// Sets the key's EstimatedSize to what the installation put on the disk, once it is done.
void WriteUninstallKeySize(TInstallState& State);

// The uninstall number of a directory entry name: "unins" (any case), three digits, ".", and
// anything after; -1 for every other name.
int UninstallerFileNumber(const std::string& Name);

// The subkey is a key of an earlier installation: KeyName + "_cw" + 1 to 3 digits, case exact.
bool IsEarlierUninstallKey(const std::string& Subkey, const std::string& KeyName);

}  // namespace cw
