#pragma once
// Connects the script host to the running program: its message box and message pump, the
// support functions, and the points where startup, shutdown, the main window, the wizard, the
// install driver, Check functions and {code:} constants call the script.
#include <functional>

#include "common/RunState.h"
#include "common/ScriptEvents.h"

namespace cw {

// Called once by the program entry before startup, with the run's facts that startup fills and
// the support functions read (they must outlive the script). EndRequested tells a long script
// call that the run is to end (empty: only when the message loop has ended).
void InstallScriptHost(const TRunFacts& Facts, std::function<bool()> EndRequested = {});
// The script's events; startup makes them the runtime's (SetScriptEvents) when the setup has a
// script.
TScriptEvents& ScriptHostEvents();

}  // namespace cw
