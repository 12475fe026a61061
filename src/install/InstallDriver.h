#pragma once
// The install driver: runs the install steps in their fixed order while the wizard shows its
// Installing page, called when the run enters csCopy. On success it marks the installation
// committed; on failure it reports the error, rolls back and returns without raising. The main
// window decides what follows (the program entry hands it to the main window as a TRunHooks).
#include "common/RunState.h"
#include "install/InstallProgress.h"

namespace cw {

enum class TInstallOutcome {
  Installed,  // committed: the run goes on to the Finished step
  Aborted,    // the user cancelled: rolled back, nothing shown
  Failed      // an error was shown, then rolled back
};

// Installs what Choices select, from the setup data and into the folders Facts name, showing
// through Progress and stopping when it is cancelled; the exit code, the restart need and what
// to delete at the end go into Outcome.
TInstallOutcome RunInstallation(const TRunFacts& Facts, TRunOutcome& Outcome, const TInstallChoices& Choices,
                                TInstallProgress& Progress);

}  // namespace cw
