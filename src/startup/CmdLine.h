#pragma once
// The start mode (direct or started by the loader with "/SL3") and the user's switches, read
// from the parameters of common/CmdLineParams.h.
#include <string>

#include "common/CmdLineParams.h"

namespace cw {

// Sets LoaderMode, LoaderWindow, SetupProgramFile, the offsets, FirstSwitchParam and
// SetupSourceDir. A malformed loader number raises EConvertError.
void DetermineStartMode();
// Sets the Cmd... switch values from the parameters from FirstSwitchParam on.
void ScanSwitches();

// Decimal 32-bit integer (signed or unsigned) as the loader writes it; raises EConvertError
// otherwise.
long long StrToInt64Strict(const std::string& Text);

}  // namespace cw
