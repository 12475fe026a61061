#pragma once
// The install driver: runs the install steps in their fixed order while the wizard shows its
// Installing page, called when the run enters csCopy. On success it marks the installation
// committed and posts WM_NEXTSTEP to the main window; on failure it reports, rolls back and ends
// the run without raising. The program entry installs it as RunHooks.RunInstallation.
namespace cw {

void RunInstallation();

// The script's optional NeedRestart function, installed by the script host; asked before
// installing when a script is loaded and no restart is needed yet.
using TScriptNeedRestart = bool (*)();
extern TScriptNeedRestart ScriptNeedRestart;

}  // namespace cw
