#pragma once
// Detection of the running Windows version and of administrator rights.

namespace cw {

// Fills OnNTPlatform, OSVersion, OSServicePack and UsingNewGUI of common/RunState.h. Runs once,
// at program start, before the setup data is read.
void DetectWindowsVersion();

// The platform is Win32s (the 16-bit Windows extension), on which the runtime does not run.
bool OnWin32sPlatform();

// Not NT: true. NT: the service control manager can be opened for full access. Reads
// OnNTPlatform, so DetectWindowsVersion runs first.
bool IsAdminLoggedOn();

}  // namespace cw
