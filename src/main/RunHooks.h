#pragma once
// The work of other subsystems that the run calls at fixed points. Each hook is installed by the
// program entry once its subsystem exists; an empty hook means that part is not in this build,
// and the run goes on without it as stated at each hook.
#include <functional>

#include "common/RunState.h"
#include "install/InstallDriver.h"
#include "setupdata/SetupRecords.h"

namespace cw {

struct TRunHooks {
  // The script's events (the script host). Called only when ScriptPresent.
  std::function<void(TCurStep)> CurStepChanged;
  std::function<void(TWizardPage)> CurPageChanged;
  std::function<bool(TWizardPage)> SkipCurPage;      // empty: False
  std::function<bool(TWizardPage)> NextButtonClick;  // empty: True
  std::function<bool(TWizardPage)> BackButtonClick;  // empty: True

  // The install driver (install/InstallDriver.h); empty: there is nothing to install and the
  // run moves on at once.
  std::function<TInstallOutcome()> RunInstallation;
  // Runs one [Run] entry; empty: entries are passed over.
  std::function<void(const TRunItem&)> RunEntry;
};
extern TRunHooks RunHooks;

// The script events with their rules: nothing without a script, the default result when the
// host has no such call.
void CallCurStepChanged(TCurStep Step);
void CallCurPageChanged(TWizardPage Page);
bool CallSkipCurPage(TWizardPage Page);
bool CallNextButtonClick(TWizardPage Page);
bool CallBackButtonClick(TWizardPage Page);

}  // namespace cw
