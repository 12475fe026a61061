#include "install/UninstallKey.h"

#include "common/RunState.h"

namespace cw {

std::string UninstallSubkeyPath() { return std::string(UninstallRegKeyPath) + "\\" + RunFacts.Summary.UninstallKeyName + "_cw1"; }

}  // namespace cw
