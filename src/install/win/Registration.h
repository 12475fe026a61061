#pragma once
// Registration of installed COM servers and type libraries, now or, when Windows must restart
// first, by the registration program at the next logon; and their silent unregistration.
#include <string>

#include "common/Architecture.h"
#include "install/InstallProgress.h"
#include "install/PendingRegistration.h"

namespace cw {

// Calls the file's DllRegisterServer: in this process for a server of the 32-bit view, through
// the system's 64-bit regsvr32 (by its full path, redirection off) for one of the 64-bit view,
// which a 32-bit process cannot load. A failure asks Abort/Retry/Ignore unless NoErrorMessages;
// Abort raises EAbort. The question goes through the installation's Progress.
void CallRegisterServer(TInstallProgress& Progress, const std::string& Filename, bool NoErrorMessages,
                        TView View = TView::Bits32);
// Calls the file's DllRegisterServer without asking anything; false on any failure (the
// registration program's way after a restart).
bool TryRegisterServer(const std::string& Filename, TView View = TView::Bits32);
// Calls the file's DllUnregisterServer; false on any failure, without a message.
bool CallUnregisterServer(const std::string& Filename, TView View = TView::Bits32);

// Registers the type library in the file (with the directory of its help file); a failure
// raises msgErrorFunctionFailed naming the failing call.
void RegisterTypeLibrary(const std::string& Filename);
// Unregisters the type library contained in the file; false on any failure, without a message.
bool UnregisterTypeLibrary(const std::string& Filename);

// Registers the items in order, or, when the run needs a restart (RestartNeeded), writes the
// list file beside RegistrarExeName and the RunOnce value that starts it at the next logon (HKLM,
// else HKCU).
void RegisterFiles(const TPendingRegistrations& Items, const std::string& RegistrarExeName, bool RestartNeeded,
                   TInstallProgress& Progress);

}  // namespace cw
