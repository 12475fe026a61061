#pragma once
// The name of the mutex that lets one setup or uninstaller of an application run at a time. It is
// made from a hash of the application's ProductIdent, never from the text itself (which may hold
// backslashes or be longer than a kernel object name may be): "Global\" for installations for
// the whole machine, seen by every session, "Local\" for per-user ones.
#include <string>

namespace cw {

// "Global\CobaltwiseSetupRun-" (or "Local\...") + the 64-bit FNV-1a hash of the ProductIdent's
// bytes as 16 upper-case hexadecimal digits.
std::string RunMutexName(const std::string& ProductIdent, bool PerUser);

}  // namespace cw
