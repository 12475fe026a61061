#pragma once
// The choices of an earlier installation of the same application, read back from the uninstall
// key it wrote.
#include "wizard/WizardChoices.h"

namespace cw {

// The values of the uninstall key Summary names (install/UninstallKey.h), in the registry view
// the installation writes it in, from HKEY_CURRENT_USER when the key opens there, else from
// HKEY_LOCAL_MACHINE. Missing values (or a missing key) leave their fields empty.
TPreviousChoices ReadPreviousChoices(const TSetupSummary& Summary);

}  // namespace cw
