#pragma once
// Startup and shutdown of a run: everything between the program entry and the main window,
// and the cleanup after it.
#include <functional>
#include <string>

#include "setupdata/Messages.h"

namespace cw {

// The application title the system shows for the program's windows.
extern std::string ApplicationTitle;

void RunStartup();
void RunShutdown();

// A critical error box with the message (%1 = Arg), then the silent abort.
[[noreturn]] void ShowStartupError(TSetupMessageID MsgID, const std::string& Arg = "");
// The same with %1 = PlatformName and %2 = the version text.
[[noreturn]] void ShowVersionError(TSetupMessageID MsgID, const std::string& PlatformName,
                                   uint32_t Version, uint16_t ServicePack);

// The calls startup and shutdown make into the installation script; the script host installs
// them. Start compiles the script; HasRoutine tells whether a function exists; InitializeSetup
// returns the script's answer (true when it has no such function); DeInitializeSetup and Stop run
// at shutdown.
struct TStartupScriptCalls {
  std::function<void()> Start;
  std::function<bool(const std::string& Name)> HasRoutine;
  std::function<bool()> InitializeSetup;
  std::function<void()> DeInitializeSetup;
  std::function<void()> Stop;
};
extern TStartupScriptCalls StartupScriptCalls;

}  // namespace cw
