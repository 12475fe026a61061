#pragma once
// Administrator rights as the process token shows them. On Windows Vista and later an
// administrator normally runs with a filtered token (User Account Control): the Administrators
// group is there for deny only, and the full token needs the system's elevation prompt. One
// answer, made from the token at start, decides the machine-wide or per-user places (the
// uninstall key, common or user folders) and the uninstaller's check.
#include <cstdint>

namespace cw {

// TokenElevationType as the system reports it; etUnknown where it has none (before Vista).
enum TTokenElevationType : uint8_t { etUnknown = 0, etDefault = 1, etFull = 2, etLimited = 3 };

// What the token was found to hold.
struct TProcessToken {
  bool AdministratorsMember = false;  // CheckTokenMembership: a deny-only group answers no
  TTokenElevationType ElevationType = etUnknown;
};

enum TTokenRights : uint8_t {
  trElevated,      // an administrator with the full token (or a system without UAC)
  trFiltered,      // an administrator's filtered token: not elevated, elevation can be asked for
  trStandardUser,  // no administrator at all
};

TTokenRights TokenRights(const TProcessToken& Token);
inline bool IsAdministrator(TTokenRights Rights) { return Rights == trElevated; }

// A run that needs administrator rights and has not got them asks the system to start it again
// elevated: only on Vista and later (an older Windows has no elevation to ask for; there the
// run goes on as it always did).
bool ShouldRelaunchElevated(TTokenRights Rights, bool NeedsAdministrator, bool VistaOrLater);

}  // namespace cw
