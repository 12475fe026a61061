#pragma once
// Loading Windows' own DLLs only from the system directory, so that a DLL of the same name
// planted next to a program (a download folder, the temporary directory) is never loaded.
#include <windows.h>

namespace cw {

// Takes the program's folder and the current directory out of the DLL search: on systems that
// have SetDefaultDllDirectories (looked up at run time) the search is limited to the system
// directory; SetDllDirectory("") takes out the current directory where it exists. Call it first
// thing, before anything loads a DLL on demand.
void RestrictDllSearchToSystem();

// LoadLibrary of <system directory>\Name; nullptr when it cannot be loaded.
HMODULE LoadSystemLibrary(const char* Name);

// GetProcAddress of a function of a system DLL, loading the DLL from the system directory when
// it is not loaded yet (it then stays loaded); nullptr when either is missing.
FARPROC SystemProcAddress(const char* Library, const char* Function);

}  // namespace cw
