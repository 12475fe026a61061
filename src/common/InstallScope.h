#pragma once
// For whom a setup installs (the setting "InstallScope"), and what that means for this run once
// the process token is known. A machine-wide installation needs administrator rights: a run
// without them asks the system for elevation where it has it (Windows Vista and later) and ends
// with the elevated run's exit code; declined, or on an older Windows, it stops with the
// message that administrators only may install. A per-user installation never asks and uses
// the user's own places. A setup that names no scope decides by the administrator test, as
// setups always did: with hfAdminRequired it asks like a machine-wide one, and it installs
// machine-wide exactly when the user is an administrator.
#include <functional>
#include <optional>
#include <string>

#include "common/AdminRights.h"
#include "setupdata/SetupSettings.h"

namespace cw {

enum class TInstallScope { ByRights, Machine, User };

// The setting's name and its values as cwbuild writes them; a setup without it is ByRights.
constexpr const char* InstallScopeSetting = "InstallScope";
const char* InstallScopeName(TInstallScope Scope);  // "machine", "user"; empty for ByRights
// The scope of a name ("machine", "user"); nothing for any other text.
std::optional<TInstallScope> InstallScopeNamed(const std::string& Name);
// The setup's scope; nothing when its setting names one this program does not know.
std::optional<TInstallScope> InstallScopeOf(const TSetupSettings& Settings);

struct TScopeFacts {
  TInstallScope Scope = TInstallScope::ByRights;
  bool AdminRequired = false;  // hfAdminRequired
  TTokenRights Rights = trStandardUser;
  bool ElevationExists = false;  // Windows Vista or later
};

// Starts this program again elevated and waits: its exit code, or nothing when the user declined
// the prompt or it could not be started.
using TElevatedRun = std::function<std::optional<unsigned long>()>;

struct TScopeOutcome {
  enum TKind {
    Install,           // this run installs
    ElevatedRunEnded,  // an elevated run did the work; this one ends with its ExitCode
    Refused,           // no administrator rights and none to be had: msgAdminPrivilegesRequired
  } Kind = Install;
  bool PerMachine = false;  // Install: HKLM uninstall key, common folders, removed by an administrator
  unsigned long ExitCode = 0;
};

// The one decision of scope and elevation; ElevatedRun is called only when the run asks.
TScopeOutcome DecideInstallScope(const TScopeFacts& Facts, const TElevatedRun& ElevatedRun);

// The registry root and key an entry really writes: in a per-user installation the classes
// root (file associations, COM classes) is the user's own, HKCU\Software\Classes.
struct TRegistryPlace {
  uint32_t RootKey;
  std::string Subkey;
};
TRegistryPlace RegistryPlaceFor(TInstallScope Scope, uint32_t RootKey, const std::string& Subkey);

}  // namespace cw
