#include "common/RunState.h"

namespace cw {

TPlatform Platform;
TOSVersionInfo CurrentOSVersion() { return Platform; }

TSetupData SetupData;

TRunFacts RunFacts;
TRunOutcome RunOutcome;
std::string WizardDirValue, WizardGroupValue;
bool WizardNoIcons = false;
std::vector<std::string> WizardComponents, WizardTasks;
const TTypeItem* WizardSetupType = nullptr;
bool AbortRequested = false;

}  // namespace cw
