#pragma once
// Connects the script host to the running program: its message box and message pump, the
// support functions, and the points where startup, shutdown, the main window, the wizard, the
// install driver, Check functions and {code:} constants call the script.
#include <functional>

namespace cw {

// Called once by the program entry before startup. EndRequested tells a long script call that
// the run is to end (empty: only when the message loop has ended).
void InstallScriptHost(std::function<bool()> EndRequested = {});

}  // namespace cw
