#pragma once
// Where a command line's parameters begin: after the program name, which ends at the first
// space outside double quotes (quotes toggling), and the spaces that follow it. setup.exe splits
// the rest into parameters; the loader hands it on to setup.exe as it is. Kept apart from the
// splitting so that the loader, which has no C++ library, can use it.

namespace cw {

const char* CmdTailStart(const char* CmdLine);

}  // namespace cw
