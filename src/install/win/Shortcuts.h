#pragma once
// The shortcut step: the icons of the setup data and the uninstall icon. With the new shell
// (Windows 4 and later) each icon is a shell link file written through the shell's link object
// and the Start Menu folder is a directory; before that the program group and its items are
// made by DDE commands to Program Manager and no files are written.
#include <cstdint>
#include <string>

#include "common/Architecture.h"
#include "install/InstallState.h"

namespace cw {

void InstallShortcuts(TInstallState& State);

// Writes the shell link Filename. False when the shell object could not save it (not an error);
// a failing COM call raises msgErrorFunctionFailed with its name and result code. Empty
// WorkingDir, IconFilename and Description and a HotKey of 0 are left unset. ShortcutTo is a
// file of TargetView.
bool CreateShellLink(const std::string& Filename, const std::string& Description, const std::string& ShortcutTo,
                     const std::string& Parameters, const std::string& WorkingDir,
                     const std::string& IconFilename, int32_t IconIndex, int32_t ShowCmd, uint16_t HotKey,
                     TView TargetView = TView::Bits32);

// The registered full path of a program under HKLM's "App Paths" key in View; Filename itself
// when none is registered.
std::string LookUpAppPath(const std::string& Filename, TView View = TView::Bits32);

// Program Manager's commands. A personal group (NT) is asked for with the extra 0 argument. The
// AddItem fields are the command line, the item name, icon path, icon index, two empty position
// fields, default directory, hot key and, for SW_SHOWMINNOACTIVE, the minimise flag.
std::string CreateGroupCommandText(const std::string& Group, bool Personal);
std::string ShowGroupCommandText(const std::string& Group, bool Personal);
std::string AddItemCommand(const std::string& Name, const std::string& Path, const std::string& Parameters,
                           const std::string& WorkingDir, const std::string& IconFilename, int32_t IconIndex,
                           int32_t ShowCmd, uint16_t HotKey);

}  // namespace cw
