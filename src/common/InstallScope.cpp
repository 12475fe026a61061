#include "common/InstallScope.h"

namespace cw {

namespace {

constexpr uint32_t ClassesRootKey = 0x80000000, CurrentUserKey = 0x80000001;

bool NeedsAdministrator(const TScopeFacts& Facts) {
  return Facts.Scope == TInstallScope::Machine || Facts.AdminRequired;
}

}  // namespace

const char* InstallScopeName(TInstallScope Scope) {
  switch (Scope) {
    case TInstallScope::Machine: return "machine";
    case TInstallScope::User: return "user";
    case TInstallScope::ByRights: break;
  }
  return "";
}

std::optional<TInstallScope> InstallScopeNamed(const std::string& Name) {
  for (TInstallScope s : {TInstallScope::Machine, TInstallScope::User})
    if (Name == InstallScopeName(s)) return s;
  return std::nullopt;
}

std::optional<TInstallScope> InstallScopeOf(const TSetupSettings& Settings) {
  const std::optional<std::string> name = Settings.Find(InstallScopeSetting);
  return name ? InstallScopeNamed(*name) : TInstallScope::ByRights;
}

TScopeOutcome DecideInstallScope(const TScopeFacts& Facts, const TElevatedRun& ElevatedRun) {
  const bool admin = IsAdministrator(Facts.Rights);
  if (NeedsAdministrator(Facts) && !admin) {
    // A per-user setup with hfAdminRequired never asks: it only refuses a non-administrator.
    if (Facts.Scope == TInstallScope::User ||
        !ShouldRelaunchElevated(Facts.Rights, true, Facts.ElevationExists))
      return {TScopeOutcome::Refused};
    const std::optional<unsigned long> code = ElevatedRun();
    if (!code) return {TScopeOutcome::Refused};
    return {TScopeOutcome::ElevatedRunEnded, false, *code};
  }
  const bool perMachine = Facts.Scope == TInstallScope::Machine || (Facts.Scope == TInstallScope::ByRights && admin);
  return {TScopeOutcome::Install, perMachine};
}

TRegistryPlace RegistryPlaceFor(TInstallScope Scope, uint32_t RootKey, const std::string& Subkey) {
  if (Scope != TInstallScope::User || RootKey != ClassesRootKey) return {RootKey, Subkey};
  return {CurrentUserKey, Subkey.empty() ? "Software\\Classes" : "Software\\Classes\\" + Subkey};
}

}  // namespace cw
