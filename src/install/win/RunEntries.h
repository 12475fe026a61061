#pragma once
// Starting programs: the [Run] entries of the setup data, and the two ways of starting a program
// that the entries, the uninstall-run records and the script share (a new process, optionally
// waited for, or the shell's "open").
#include <cstdint>
#include <string>

#include "common/Architecture.h"
#include "setupdata/SetupRecords.h"

namespace cw {

// Called while a started program is waited for, so that the windows stay alive.
using TProcessMessagesProc = void (*)();

// The application's message pump (Application.ProcessMessages).
void ProcessApplicationMessages();

// Creates a process for the command line AddQuotes(Filename) + " " + Params in WorkingDir (the
// directory of Filename when empty), shown with ShowCmd. Waits until it is idle and/or until it
// has ended, calling ProcessMessagesProc (when not null) whenever input arrives meanwhile.
// False with the Win32 error in ErrorCode when the process cannot be created; ErrorCode is left
// alone on success and the program's exit code is not read. The names mean files of View.
bool InstExec(const std::string& Filename, const std::string& Params, const std::string& WorkingDir,
              bool WaitUntilTerminated, bool WaitUntilIdle, int32_t ShowCmd, TProcessMessagesProc ProcessMessagesProc,
              int32_t& ErrorCode, TView View = TView::Bits32);

// Opens Filename through the shell ("open" verb) in WorkingDir (the directory of Filename when
// empty). False with the shell's result (32 or less) in ErrorCode on failure. The names mean
// files of View.
bool InstShellExec(const std::string& Filename, const std::string& Params, const std::string& WorkingDir,
                   int32_t ShowCmd, int32_t& ErrorCode, TView View = TView::Bits32);

// Starts one [Run] entry with its constants expanded. A missing target with rnSkipIfMissing is
// passed over silently; a failure to start shows an error box with the system's text, sets
// ErrorCode and returns false, so the other entries still run. Exceptions from constant
// expansion pass. View is the entry's.
bool ExecuteRunItem(const TRunItem& Entry, int32_t& ErrorCode, TView View);

}  // namespace cw
