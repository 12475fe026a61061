#pragma once
// Restarting Windows, as setup.exe does at the end of a run and the loader does when setup asks
// it to.

namespace cw {

// On Windows NT enables the shutdown privilege first; then ExitWindowsEx with EWX_REBOOT.
// False when the privilege cannot be enabled or the restart is refused; the caller tells the user.
bool RequestSystemRestart(bool OnNT);

}  // namespace cw
