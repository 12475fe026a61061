#pragma once
// The start mode (direct or started by the loader with "/SL3") and the user's switches, read
// from the parameters of common/CmdLineParams.h.
#include <string>

#include "common/CmdLineParams.h"

namespace cw {

// Sets LoaderMode, LoaderWindow, SetupProgramFile, the offsets, FirstSwitchParam and
// SetupSourceDir. A malformed loader number raises EConvertError.
void DetermineStartMode();
// A user switch: a whole parameter ("/Silent") or, when the name ends in "=", a prefix whose
// rest is the value ("/DIR=C:\Tool"). Names compare without regard to case.
struct TCmdSwitch {
  const char* Name;
  const char* Meaning;
  void (*Apply)(const std::string& Value);
};
// Every switch, in the order ScanSwitches tries them.
const std::vector<TCmdSwitch>& CmdSwitches();
// Sets the Cmd... switch values from the parameters from FirstSwitchParam on; for each
// parameter the first switch that matches counts, a later parameter overrides an earlier one.
void ScanSwitches();

// Decimal 32-bit integer (signed or unsigned) as the loader writes it; raises EConvertError
// otherwise.
long long StrToInt64Strict(const std::string& Text);

}  // namespace cw
