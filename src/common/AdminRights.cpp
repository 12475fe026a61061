/*
 * Sorts a process token into three levels of rights, and asks for an elevated restart only where
 * rights are needed, lacking and obtainable.
 */
#include "common/AdminRights.h"

namespace cw {

TTokenRights TokenRights(const TProcessToken& Token) {
  if (Token.AdministratorsMember) return trElevated;
  return Token.ElevationType == etLimited ? trFiltered : trStandardUser;
}

bool ShouldRelaunchElevated(TTokenRights Rights, bool NeedsAdministrator, bool VistaOrLater) {
  return NeedsAdministrator && VistaOrLater && Rights != trElevated;
}

}  // namespace cw
