#pragma once
// The support functions that need nothing of the operating system: text and path helpers,
// constant expansion, version texts, messages, the command line and the run state.
namespace cw {

// Installs their handlers into the family dispatchers (ScriptFunctions.h).
void InstallPortableScriptFunctions();

}  // namespace cw
