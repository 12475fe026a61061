#include "common/RunState.h"

namespace cw {

TPlatform Platform;
TOSVersionInfo CurrentOSVersion() { return Platform; }

TSetupData SetupData;

TRunFacts RunFacts;
TRunOutcome RunOutcome;

}  // namespace cw
