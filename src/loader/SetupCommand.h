#pragma once
// The command line the loader starts setup.exe with: the program, "/SL3", the loader's window,
// its own file and the three offsets, then the user's switches exactly as they were given.
#include <cstdint>

#include "loader/Text.h"
#include "setupdata/LoaderTrailer.h"

namespace cw {

TText SetupCommandLine(const char* SetupProgram, uintptr_t LoaderWindow, const char* LoaderFile,
                       const TLoaderTrailer& Trailer, const char* UserSwitches);

// Whether one of the user's switches is "/UNATTENDED" (any case, quotes ignored): then the
// loader's own errors wait for nobody either.
bool NamesUnattendedSwitch(const char* UserSwitches);

}  // namespace cw
