#pragma once
// Startup and shutdown of a run: everything between the program entry and the main window,
// and the cleanup after it.
#include <string>

#include "common/RunState.h"
#include "setupdata/Messages.h"

namespace cw {

// Everything from the messages to the disk space: fills Facts as it goes (the constants read
// them from the start), and sets in Outcome the exit code of a run it stops and the restart
// that the setup always needs. The caller owns both: when start-up fails, what it made so far
// (the temporary folder, the script) is still there for RunShutdown to end.
void RunStartup(TRunFacts& Facts, TRunOutcome& Outcome);
// Ends the script, deletes the temporary folder and what Outcome lists for the end, and restarts
// Windows when the run asked for it.
void RunShutdown(TRunFacts& Facts, TRunOutcome& Outcome);

// A critical error box with the message (%1 = Arg), then the silent abort.
[[noreturn]] void ShowStartupError(TSetupMessageID MsgID, const std::string& Arg = "");
// The same with %1 = PlatformName and %2 = the version text.
[[noreturn]] void ShowVersionError(TSetupMessageID MsgID, const std::string& PlatformName,
                                   uint32_t Version, uint16_t ServicePack);

}  // namespace cw
