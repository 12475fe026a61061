#pragma once
// The shell's special folders (desktop, Start Menu, application data, ...) for the current user
// and for all users, looked up at most once each and cached for the whole run.
#include <functional>
#include <string>

namespace cw {

enum TShellFolderID {
  sfDesktop, sfStartMenu, sfPrograms, sfStartup, sfSendTo, sfFonts, sfAppData, sfDocs,
  sfTemplates, sfFavorites, sfLocalAppData
};
constexpr int ShellFolderIDCount = 11;

// The system's special folder number of (Common, ID).
int ShellFolderNumber(bool Common, TShellFolderID ID);
// The constant that names (Common, ID), e.g. "userdesktop" / "commondesktop".
const char* ShellFolderConstantName(bool Common, TShellFolderID ID);
// Application data and documents come from SHGetFolderPathA, the others from the shell's item
// list of the folder.
bool ShellFolderUsesFolderPath(TShellFolderID ID);

// The platform's answer for one folder: the path, or empty when unknown. FolderNumber is what the
// system call gets (for SHGetFolderPathA it includes the flag that creates a missing folder). The
// Windows layer installs it when it loads the shell folder library; until then every folder is
// unknown (and nothing is cached).
using TShellFolderLookup = std::function<std::string(int FolderNumber, bool UseFolderPath)>;
void SetShellFolderLookup(TShellFolderLookup Lookup);

// Empty without the new shell (UsingNewGUI). A run that does not install for the whole machine
// (Platform.PerMachine: a per-user setup, or a user who is not an administrator) gets the user
// folder for a common one; an unknown common folder falls back to the user folder. The result
// has no trailing backslash except at a drive root.
std::string GetShellFolder(bool Common, TShellFolderID ID);

// Forgets every cached folder (for tests and a new lookup).
void ClearShellFolderCache();

}  // namespace cw
