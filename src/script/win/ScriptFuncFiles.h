#pragma once
// The support functions that work on files, directories, drives, INI files and the registry.
namespace cw {

void InstallFileScriptFunctions();
// Closes the open file search of FindFirst / FindNext.
void CloseScriptFileSearch();

}  // namespace cw
