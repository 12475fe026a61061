#pragma once
// The optional install trace (/LOG="file"): one line for every step, every file and the
// decision taken about it, every registry and INI write, every error and every undo action,
// each with the time since the trace began. Off unless opened; a closed trace costs one test.
//
//   TraceInstall("File", DestPath + ": replaced");
//   -> "  0.412  File      C:\Program Files\Tool\Tool.exe: replaced"
#include <string>

namespace cw {

// Starts a new trace in FileName (replacing an older one); false when it cannot be created,
// in which case the run goes on without it. The first line names the time of day.
bool OpenInstallTrace(const std::string& FileName);
void CloseInstallTrace();
bool InstallTraceOpen();

// One line: Kind (a short word: "Step", "File", "Registry", "Ini", "Error", "Undo" ...) and Text.
// Each line is written through at once, so the trace is complete up to a crash.
void TraceInstall(const char* Kind, const std::string& Text);

}  // namespace cw
