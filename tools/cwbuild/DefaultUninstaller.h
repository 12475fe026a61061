#pragma once
// The uninstaller an uninstallable setup carries. A description that sets hfUninstallable needs
// no file entry for it: the build adds the uninstaller built with this tree (found like the
// other sibling programs, SiblingPrograms.h) unless the description names its own.
#include "cwbuild/Description.h"

namespace cw {

// hfUninstallable is set and no file entry is of FileKind uninstallerexe.
bool NeedsUninstallerProgram(const TBuildDescription& Desc);
// Adds Output.UninstallerProgram as the last file entry, of the uninstaller kind.
void AddUninstallerProgram(TBuildDescription& Desc);

}  // namespace cw
