#pragma once
// The work of other subsystems that the main window's steps call. The program entry hands them
// to the main window when it creates it; an empty hook means that part is not in this build, and
// the run goes on without it as stated at each hook.
#include <functional>

#include "install/InstallDriver.h"
#include "setupdata/SetupRecords.h"

namespace cw {

struct TRunHooks {
  // The install driver (install/InstallDriver.h); empty: there is nothing to install and the
  // run moves on at once.
  std::function<TInstallOutcome(const TInstallChoices&, TInstallProgress&)> RunInstallation;
  // Runs one [Run] entry; empty: entries are passed over.
  std::function<void(const TRunItem&)> RunEntry;
};

}  // namespace cw
