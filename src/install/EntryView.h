#pragma once
// The registry view and file system one entry of this run is made in: the installation's (the
// 64-bit ones in 64-bit install mode), or the other ones for an entry with its OtherView flag.
#include "common/Architecture.h"

namespace cw {

// The view of an entry of a run in 64-bit install mode or not. Raises "This program does not work
// on 32-bit Windows." for an entry of the 64-bit view on 32-bit Windows (one its Check let
// through: without a Check startup refuses such a setup).
TView ViewOfEntry(bool Is64BitInstallMode, bool OtherView);

}  // namespace cw
