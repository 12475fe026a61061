#pragma once
// The uninstaller's command line and exit codes.
//
//   uninsNNN.exe [/SILENT | /VERYSILENT] [/UNATTENDED] [/LOG=file]
//     /SILENT      no confirmation and no closing message; the progress window is shown
//     /VERYSILENT  no window at all; error messages are still shown
//     /UNATTENDED  no box waits (as /SILENT at least): errors go to the trace and the exit code
//     /LOG=file    a trace of the run: every undo action and every box with its answer
//   Other parameters are ignored. The program's temporary copy that finishes the job (deletes
//   the uninstaller and the directories that held it) is started with /FINISH=<handle>
//   /EXE=<uninstaller> and one /DIR=<directory> per directory still to be removed.
#include <cstdint>
#include <string>
#include <vector>

namespace cw {

enum TUninstallExitCode : int {
  ueRemovedAll = 0,     // everything removed (files in use go at the next restart)
  ueNotStarted = 1,     // an error before anything was removed: not found, damaged, newer, rights
  ueCancelled = 2,      // the user said No to the confirmation or Cancel while the app ran
  ueRemovedMost = 3,    // removed, but some parts could not be
  ueAnotherRunActive = 4,  // silent: another setup or uninstaller of the application still ran
                           // after the wait; nothing was removed
};

struct TUninstallSwitches {
  bool Silent = false;
  bool VerySilent = false;
  bool Unattended = false;
  std::string Log;  // the trace's file; empty: no trace
  // The finishing copy's job.
  bool Finish = false;
  uint32_t WaitHandle = 0;  // the process to wait for (an inherited handle)
  std::string FinishExe;
  std::vector<std::string> FinishDirs;
};

// Switch names are case-insensitive.
TUninstallSwitches ParseUninstallSwitches(const std::vector<std::string>& Params);
// The parameters that start the finishing copy, each to be quoted on its command line.
std::vector<std::string> FinishParams(uint32_t WaitHandle, const std::string& Exe,
                                      const std::vector<std::string>& Dirs);

}  // namespace cw
