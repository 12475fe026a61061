/*
 * Asks Windows to reboot, on NT only after the process token has been given the shutdown privilege
 * that ExitWindowsEx demands there.
 */
#include "common/win/SystemRestart.h"

#include <windows.h>

#include "common/win/Handles.h"

namespace cw {

namespace {

bool EnableShutdownPrivilege() {
  TKernelHandle Token;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, Token.Receive()))
    return false;
  TOKEN_PRIVILEGES Privileges{};
  if (!LookupPrivilegeValueA(nullptr, "SeShutdownPrivilege", &Privileges.Privileges[0].Luid)) return false;
  Privileges.PrivilegeCount = 1;
  Privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
  AdjustTokenPrivileges(Token.Get(), FALSE, &Privileges, 0, nullptr, nullptr);
  // AdjustTokenPrivileges reports success even when the account does not hold the privilege; only
  // the last error tells (ERROR_NOT_ALL_ASSIGNED), so no other call may come in between.
  return GetLastError() == ERROR_SUCCESS;
}

}  // namespace

bool RequestSystemRestart(bool OnNT) { return (!OnNT || EnableShutdownPrivilege()) && ExitWindowsEx(EWX_REBOOT, 0); }

}  // namespace cw
