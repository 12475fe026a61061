#pragma once
// Startup and shutdown of a run: everything between the program entry and the main window.
#include <string>

#include "setupdata/Messages.h"

namespace cw {

// The application title shown by the system for the program's windows.
extern std::string ApplicationTitle;

void RunStartup();
void RunShutdown();

// A critical error box with the message (%1 = Arg), then the silent abort.
[[noreturn]] void ShowStartupError(TSetupMessageID MsgID, const std::string& Arg = "");

}  // namespace cw
