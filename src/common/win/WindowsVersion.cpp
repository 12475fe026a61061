#include "common/win/WindowsVersion.h"

#include <windows.h>

#include "common/RunState.h"
#include "common/VersionCheck.h"
#include "common/win/Registry.h"
#include "common/win/SystemLibrary.h"

namespace cw {

namespace {

// NT 4.0 keeps its service pack as a number in the registry (major << 8 | minor).
uint16_t ServicePackFromRegistry() {
  const TRegKey key = OpenRegKey(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Control\\Windows",
                                 KEY_QUERY_VALUE);
  if (!key) return 0;
  DWORD type = 0, value = 0, size = sizeof(value);
  if (RegQueryValueExA(key.Get(), "CSDVersion", nullptr, &type, reinterpret_cast<BYTE*>(&value),
                       &size) != ERROR_SUCCESS ||
      type != REG_DWORD || size != sizeof(value))
    return 0;
  return static_cast<uint16_t>(value & 0xFFFF);
}

uint16_t ServicePackFromExtendedQuery() {
  OSVERSIONINFOEXA info{};
  info.dwOSVersionInfoSize = sizeof(info);
  if (!GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&info))) return 0;
  // Packed as major << 8 | minor, like the registry value: service pack 3.0 gives 0x0300.
  return static_cast<uint16_t>((info.wServicePackMajor << 8) | (info.wServicePackMinor & 0xFF));
}

uint16_t NTServicePack(const OSVERSIONINFOA& info) {
  if (info.dwMajorVersion >= 5) return ServicePackFromExtendedQuery();
  if (info.dwMajorVersion == 4) return ServicePackFromRegistry();
  return ServicePackFromText(info.szCSDVersion);
}

// IsWow64Process is looked up, since Windows before XP SP2 lacks it (and is never 64-bit).
bool RunsOn64BitWindows() {
  using TIsWow64Process = BOOL(WINAPI*)(HANDLE, PBOOL);
  const auto isWow64Process = reinterpret_cast<TIsWow64Process>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "IsWow64Process")));
  BOOL wow64 = FALSE;
  return isWow64Process && isWow64Process(GetCurrentProcess(), &wow64) && wow64;
}

}  // namespace

void DetectWindowsVersion() {
  Platform.IsWin64 = RunsOn64BitWindows();
  // The plain query: its low byte is the major version; the top bit is set off NT.
  const DWORD plain = GetVersion();
  Platform.UsingNewGUI = LOBYTE(LOWORD(plain)) >= 4;

  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof(info);
  if (!GetVersionExA(&info)) {
    Platform.OnNTPlatform = (plain & 0x80000000u) == 0;
    return;
  }
  Platform.OnNTPlatform = info.dwPlatformId == VER_PLATFORM_WIN32_NT;
  Platform.OSVersion = (info.dwMajorVersion << 24) | ((info.dwMinorVersion & 0xFF) << 16) |
              (info.dwBuildNumber & 0xFFFF);
  if (Platform.OnNTPlatform) Platform.OSServicePack = NTServicePack(info);
}

bool OnWin32sPlatform() {
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof(info);
  return GetVersionExA(&info) && info.dwPlatformId == VER_PLATFORM_WIN32s;
}

namespace {

// NT 4.0 has no CheckTokenMembership: there full access to the service manager tells an
// administrator (a system without UAC has no filtered tokens).
bool ServiceManagerOpensForFullAccess() {
  TServiceHandle manager(
      OpenSCManagerA(nullptr, nullptr, GENERIC_READ | GENERIC_WRITE | GENERIC_EXECUTE));
  return manager.Valid();
}

// Membership of Administrators in the process's effective token; a deny-only group (a filtered
// token's) answers no.
bool AdministratorsMember() {
  using TCheckTokenMembership = BOOL(WINAPI*)(HANDLE, PSID, PBOOL);
  const auto Check = SystemProc<TCheckTokenMembership>("advapi32.dll", "CheckTokenMembership");
  if (!Check) return ServiceManagerOpensForFullAccess();
  SID_IDENTIFIER_AUTHORITY NtAuthority = {SECURITY_NT_AUTHORITY};
  PSID Administrators = nullptr;
  if (!AllocateAndInitializeSid(&NtAuthority, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0,
                                0, 0, &Administrators))
    return false;
  BOOL Member = FALSE;
  if (!Check(nullptr, Administrators, &Member)) Member = FALSE;
  FreeSid(Administrators);
  return Member != FALSE;
}

// TokenElevationType (information class 18) where the system has it.
TTokenElevationType ElevationType() {
  constexpr int TokenElevationTypeClass = 18;
  HANDLE Token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &Token)) return etUnknown;
  DWORD Type = 0, Size = 0;
  const bool Known = GetTokenInformation(Token, static_cast<TOKEN_INFORMATION_CLASS>(TokenElevationTypeClass), &Type,
                                         sizeof Type, &Size) != FALSE;
  CloseHandle(Token);
  return Known && Type >= etDefault && Type <= etLimited ? static_cast<TTokenElevationType>(Type) : etUnknown;
}

}  // namespace

TProcessToken ReadProcessToken() { return {AdministratorsMember(), ElevationType()}; }

TTokenRights DetectTokenRights() {
  if (!Platform.OnNTPlatform) return trElevated;
  return TokenRights(ReadProcessToken());
}

bool IsAdminLoggedOn() { return IsAdministrator(DetectTokenRights()); }

}  // namespace cw
