#pragma once
// Detection of the running Windows version and of administrator rights.

#include "common/AdminRights.h"

namespace cw {

// Fills OnNTPlatform, OSVersion, OSServicePack, UsingNewGUI and IsWin64 of common/RunState.h. Runs once,
// at program start, before the setup data is read.
void DetectWindowsVersion();

// The platform is Win32s (the 16-bit Windows extension), on which the runtime does not run.
bool OnWin32sPlatform();

// The process token: membership of Administrators and, from Vista on, its elevation type.
TProcessToken ReadProcessToken();
// Not NT: trElevated (everyone may do everything). NT: what the process token says. Reads
// OnNTPlatform, so DetectWindowsVersion runs first.
TTokenRights DetectTokenRights();
// IsAdministrator(DetectTokenRights()).
bool IsAdminLoggedOn();

}  // namespace cw
