#pragma once
// The start mode (direct or started by the loader with "/SL3") and the user's switches, read
// from the parameters of common/CmdLineParams.h.
#include <string>

#include "common/CmdLineParams.h"
#include "common/RunState.h"

namespace cw {

// How the program was started, from the parameters: LoaderMode with its window, file and offsets
// ("/SL3 ..."), SetupProgramFile, SetupSourceDir and FirstSwitchParam. A malformed loader
// number raises EConvertError.
TStartMode DetermineStartMode();
// A user switch: a whole parameter ("/Silent") or, when the name ends in "=", a prefix whose
// rest is the value ("/DIR=C:\Tool"). Names compare without regard to case.
struct TCmdSwitch {
  const char* Name;
  const char* Meaning;
  void (*Apply)(TCommandLine& Switches, const std::string& Value);
};
// Every switch, in the order ScanSwitches tries them.
const std::vector<TCmdSwitch>& CmdSwitches();
// The switches of the parameters from FirstSwitchParam on; for each parameter the first switch
// that matches counts, a later parameter overrides an earlier one.
TCommandLine ScanSwitches(int FirstSwitchParam);

// Whether any parameter is "/UNATTENDED": known before the start mode and the messages, so that
// even their errors wait for nobody.
bool UnattendedSwitchGiven();

// The parameters as the install trace shows them: each quoted when it has a space, the value of
// /PASSWORD= replaced by "***", so that the password never reaches a file.
std::string TracedParameters();

// The error for a /COMPONENTS=, /TASKS= or /TYPE= name that Data has no entry of (names compare
// without regard to case); empty when every name is known.
std::string UnknownChoiceError(const TCommandLine& Switches, const TSetupData& Data);

// Decimal 32-bit integer (signed or unsigned) as the loader writes it; raises EConvertError
// otherwise.
long long StrToInt64Strict(const std::string& Text);

}  // namespace cw
