#pragma once
// The support functions that work on files, directories, drives, INI files and the registry.
#include "common/RunState.h"
#include "script/ScriptFunctions.h"

namespace cw {

// Facts (the setup program's name, the install mode) must outlive the script.
void InstallFileScriptFunctions(const TRunFacts& Facts);

// Installs the handler of a function on files: in 64-bit install mode (Facts) the script's file
// names mean the native files, as the installation's own do. Redirection is off for the call
// only, never while the script runs.
void SetFileFunction(const TRunFacts& Facts, const char* Name, TScriptFunctionHandler Handler);
// Closes the open file search of FindFirst / FindNext.
void CloseScriptFileSearch();

}  // namespace cw
