#pragma once
// The command line the loader starts setup.exe with: the program, "/SL3", the loader's window,
// its own file and the three offsets, then the user's switches exactly as they were given.
#include <cstdint>
#include <string>

#include "setupdata/LoaderTrailer.h"

namespace cw {

std::string SetupCommandLine(const std::string& SetupProgram, uintptr_t LoaderWindow, const std::string& LoaderFile,
                             const TLoaderTrailer& Trailer, const std::string& UserSwitches);

}  // namespace cw
