#pragma once
// Loading Windows' own DLLs only from the system directory, so that a DLL of the same name
// planted next to a program (a download folder, the temporary directory) is never loaded. The
// programs import statically only DLLs that every supported Windows takes from the system (its
// known DLLs); any other system DLL is loaded at first use through this module.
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

// The same, typed.
template <typename TProc>
TProc SystemProc(const char* Library, const char* Function) {
  return reinterpret_cast<TProc>(reinterpret_cast<void*>(SystemProcAddress(Library, Function)));
}

// The common controls library. The program's manifest binds it to a side-by-side assembly, which
// applies only to loads by bare name; those are safe where the search is limited to the system
// directory or the system resolves the name through the manifest (Windows XP and later). Older
// systems load the system directory's copy by full path.
HMODULE LoadCommonControlsLibrary();

// A function of the common controls library, typed; nullptr when it is missing.
template <typename TProc>
TProc CommonControlsProc(const char* Function) {
  const HMODULE Library = LoadCommonControlsLibrary();
  return Library ? reinterpret_cast<TProc>(reinterpret_cast<void*>(GetProcAddress(Library, Function))) : nullptr;
}

// WNetGetConnectionA of mpr.dll (not a known DLL everywhere, so loaded at first use);
// ERROR_NOT_SUPPORTED when the system has none.
DWORD NetConnectionOf(const char* LocalName, char* RemoteName, DWORD* Length);

}  // namespace cw
