#pragma once
// COM on the program's thread, started at its first use (a shell link, a registration, a program
// started through the shell, a window run) rather than at the program's start, and the few COM
// and OLE Automation functions the programs call, looked up in the system's ole32.dll and
// oleaut32.dll when first called: a very silent run that needs none of them never loads those
// libraries nor what COM brings along (under Wine, that includes the connection to the display).
#include <windows.h>
#include <oaidl.h>

namespace cw {

// Starts COM unless it runs already; raises the COM function error ("CoInitialize" with its
// code) when it cannot start. Cheap once started.
void UseCom();
// The same without the error: whether COM runs.
bool TryUseCom();
// Ends COM at the program's end when UseCom started it.
void EndComUse();

// CoCreateInstance of an in-process server (after UseCom).
HRESULT ComCreateInProcInstance(REFCLSID Class, REFIID Interface, void** Object);
// LoadTypeLib, RegisterTypeLib and SysFreeString. A function the system lacks gives
// HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND).
HRESULT OleLoadTypeLib(const OLECHAR* File, ITypeLib** Lib);
HRESULT OleRegisterTypeLib(ITypeLib* Lib, OLECHAR* FullPath, OLECHAR* HelpDir);
void OleFreeString(BSTR String);

}  // namespace cw
