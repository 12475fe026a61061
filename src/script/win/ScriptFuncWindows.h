#pragma once
// The support functions that use the runtime's Windows layer: message boxes, the install
// utilities, shell links, program starts, window messages, DLL calls, dates and times, and the
// wizard's current choices.
namespace cw {

void InstallWindowsScriptFunctions();

}  // namespace cw
