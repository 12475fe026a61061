#include "common/RunState.h"

namespace cw {

TPlatform Platform;
TOSVersionInfo CurrentOSVersion() { return Platform; }

TSetupData SetupData;

}  // namespace cw
