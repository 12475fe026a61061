#pragma once
// Startup and shutdown of a run: everything between the program entry and the main window,
// and the cleanup after it.
#include <string>

#include "setupdata/Messages.h"

namespace cw {

void RunStartup();
void RunShutdown();

// A critical error box with the message (%1 = Arg), then the silent abort.
[[noreturn]] void ShowStartupError(TSetupMessageID MsgID, const std::string& Arg = "");
// The same with %1 = PlatformName and %2 = the version text.
[[noreturn]] void ShowVersionError(TSetupMessageID MsgID, const std::string& PlatformName,
                                   uint32_t Version, uint16_t ServicePack);

}  // namespace cw
