#pragma once
// The support functions that work on files, directories, drives, INI files and the registry.
#include "common/RunState.h"

namespace cw {

// Facts (the setup program's name, the install mode) must outlive the script.
void InstallFileScriptFunctions(const TRunFacts& Facts);
// Closes the open file search of FindFirst / FindNext.
void CloseScriptFileSearch();

}  // namespace cw
