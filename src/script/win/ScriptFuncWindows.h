#pragma once
// The support functions that use the runtime's Windows layer: message boxes, the install
// utilities, shell links, program starts, window messages, DLL calls, dates and times, and the
// wizard's current choices.
#include "common/RunState.h"

namespace cw {

// Facts (the setup program, the setup's data, the temporary folder) must outlive the script.
void InstallWindowsScriptFunctions(const TRunFacts& Facts);

}  // namespace cw
