#pragma once
// The support functions that need nothing of the operating system: text and path helpers,
// constant expansion, version texts, messages, the command line and the run state.
#include "common/RunState.h"

namespace cw {

// Installs their handlers into the family dispatchers (ScriptFunctions.h); Facts (the install
// mode) must outlive the script.
void InstallPortableScriptFunctions(const TRunFacts& Facts);

}  // namespace cw
