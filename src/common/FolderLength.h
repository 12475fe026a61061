#pragma once
// How long the application folder may be: every file the setup puts below it, and the
// temporary file it is first written to beside it, must keep a path Windows can open (MAX_PATH,
// counted in UTF-16 units as Windows counts them), and every folder one it can create.
#include <cstddef>
#include <string>

#include "setupdata/SetupData.h"

namespace cw {

// MAX_PATH less the terminating zero: the longest path of a file.
constexpr size_t MaxFilePathLength = 259;
// The longest path of a folder: CreateDirectory keeps room for an 8.3 name in it.
constexpr size_t MaxFolderPathLength = 247;

// The most UTF-16 units the application folder may have. Entries whose path below {app} holds
// another constant count by their written text.
size_t MaxAppDirLength(const TSetupData& Data);

// msgDirTooLong for a folder longer than MaxAppDirLength, else empty.
std::string AppDirLengthProblem(const std::string& Dir, const TSetupData& Data);

}  // namespace cw
