#pragma once
// The install steps' shared Windows routines: the Abort/Retry/Ignore question and the creation
// of directories with their uninstall records.
#include <string>
#include <vector>

#include "install/InstallProgress.h"
#include "install/UninstallLog.h"

namespace cw {

// A message box with Text1, an empty line and Text2, buttons Abort/Retry/Ignore: true for
// Ignore (skip the item), false for Retry (try again); Abort raises EAbort. Progress pumps
// first, so that a cancel confirmed meanwhile comes first and the window is up to date.
bool AskAbortRetryIgnore(TInstallProgress& Progress, const std::string& Text1, const std::string& Text2);

// The bit values of TCreateDirOptions.
enum TCreateDirOption : unsigned {
  cdoNeverUninstall = 1,
  cdoAlwaysUninstall = 2,
  cdoDeleteAfterInstall = 4,
  cdoNotifyShell = 8,
};
using TCreateDirOptions = unsigned;

// Creates Dir and its missing parents, parents first. Each directory created is logged for
// removal (or, with cdoDeleteAfterInstall, added to DeleteAtEnd, the folders the run deletes at
// its end); an existing one only with cdoAlwaysUninstall, which parents never inherit. A failure
// raises msgErrorCreatingDir.
void CreateInstallDir(TUninstallLog& Log, const std::string& Dir, TCreateDirOptions Options,
                      std::vector<std::string>* DeleteAtEnd = nullptr);

// The full path of Name (GetFullPathName); Name itself when the system cannot give one.
std::string ExpandFileName(const std::string& Name);

}  // namespace cw
