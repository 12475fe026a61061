#pragma once
// Connects the script host to the running program: its message box and message pump, the
// support functions, and the points where startup, shutdown, the main window, the wizard, the
// install driver, Check functions and {code:} constants call the script.
namespace cw {

// Called once by the program entry before startup.
void InstallScriptHost();

}  // namespace cw
