#pragma once
// The run's step machine, csStart -> csWizard -> csCopy -> csFinished -> csTerminate, which the
// main window owns (TMainForm's step members are defined in RunSteps.cpp): what each step does
// when the run enters and leaves it, the installation with its progress channel, the [Run]
// entries and the restart decision.
#include <cstdint>
#include <functional>

namespace cw {

// Sets a flag for the length of a scope, whatever happens in it.
class TFlagScope {
public:
  explicit TFlagScope(bool& Flag) : Flag(Flag) { Flag = true; }
  ~TFlagScope() { Flag = false; }
  TFlagScope(const TFlagScope&) = delete;
  TFlagScope& operator=(const TFlagScope&) = delete;

private:
  bool& Flag;
};

// Whether to restart Windows when the run leaves csFinished with a restart needed: normal
// mode follows the Finished page's Yes choice, silent mode asks unless /NoRestart, very silent
// mode restarts unless /NoRestart.
bool DecideRestart(uint8_t QuietLevel, bool NoRestart, const std::function<bool()>& YesChosen,
                   const std::function<bool()>& UserAgrees);

// Whether the run is to end: a cancelled installation, the end of the Windows session or of the
// message loop (the script's long calls stop then).
bool RunEndRequested();

}  // namespace cw
