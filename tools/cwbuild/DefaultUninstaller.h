#pragma once
// The uninstaller an uninstallable setup carries. A description that sets hfUninstallable needs
// no file entry for it: the build adds one unless the description names its own. By default
// setup.exe is its own uninstaller, so the entry stores nothing (setup copies its own file);
// --uninstaller FILE stores that program instead.
#include "cwbuild/Description.h"

namespace cw {

// hfUninstallable is set and no file entry is of FileKind uninstallerexe.
bool NeedsUninstallerProgram(const TBuildDescription& Desc);
// Adds the last file entry, of the uninstaller kind: Output.UninstallerProgram when given, else
// the entry that stands for the setup program itself.
void AddUninstallerProgram(TBuildDescription& Desc);

}  // namespace cw
