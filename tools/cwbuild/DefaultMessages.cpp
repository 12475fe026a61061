#include "cwbuild/DefaultMessages.h"

#include <iterator>

#include "setupdata/Messages.h"

namespace cw {
namespace {

// One row of the table. The number is stored beside the text, although the position already
// implies it, so that the compiler can compare the two and a reader can find a text by name. Both
// members are plain values that a constexpr array can hold, which is what lets the checks below
// read the rows during compilation. A std::string long enough to allocate memory could not be kept
// in such an array, so the conversion to strings waits until run time.
struct TDefaultMessage {
  // Must equal the row's index in the table, counted from 0: msgAboutSetupMenuItem stands first
  // and so has to be 0, and msgAboutSetupMessage, second, has to be 1. It is read by InEnumOrder
  // and nowhere else; changing it does not move a text in the result, it just makes the build
  // fail.
  TSetupMessageID ID;
  // Points to a string literal, which lives as long as the program, so nothing has to free it. It
  // must not be null, because DefaultMessageTexts builds a std::string from it; a message without
  // text uses "" instead. The string ends at the first zero character. Long texts are split into
  // adjacent literals that the compiler joins with nothing in between, so the space between two
  // words has to stand inside one of the pieces: "log on as an " keeps its last space for
  // "administrator" on the next line.
  const char* Text;
};

// One entry per message, in the order of TSetupMessageID (checked below, so the table cannot
// drift from the enumeration). Conventions the runtime relies on:
// - texts the runtime raises as errors and then ends with a period itself (registry, function,
//   folder and source errors) stop without one;
// - the lead-ins of a failed file operation end with ":", as the error follows on the next line;
// - accelerators ("&") appear only in buttons, check boxes, radio buttons and the menu item,
//   because the wizard's labels show "&" as it is.
constexpr TDefaultMessage DefaultMessages[] = {
    // About box and system menu. The about text needs all of %1 (product), %2 (version),
    // %3 (copyright) and %4 (web address), or the runtime falls back to its own.
    {msgAboutSetupMenuItem, "&About Setup..."},
    {msgAboutSetupMessage, "%1, version %2\r\n%3\r\n\r\nFind %1 on the web at:\r\n%4"},
    {msgAboutSetupNote, ""},  // appended to the about text only when an author fills it in
    {msgAboutSetupTitle, "About Setup"},

    {msgAdminPrivilegesRequired,
     "Only a user with administrator rights can install this program. Please log on as an "
     "administrator and start Setup again."},
    {msgBadDirName32, "A folder name may not contain any of these characters:\r\n\r\n%1"},
    {msgBadGroupName,
     "A Start Menu folder name may not contain any of these characters:\r\n\r\n%1"},
    {msgBeveledLabel, ""},  // the author's line at the bottom of the wizard; hidden when empty

    // Buttons.
    {msgButtonBack, "< &Back"},
    {msgButtonBrowse, "B&rowse..."},
    {msgButtonCancel, "Cancel"},
    {msgButtonFinish, "&Finish"},
    {msgButtonInstall, "&Install"},
    {msgButtonNext, "&Next >"},
    {msgButtonNo, "&No"},
    {msgButtonNoToAll, "N&o to All"},
    {msgButtonOK, "OK"},
    {msgButtonYes, "&Yes"},
    {msgButtonYesToAll, "Yes to &All"},

    {msgChangeDiskTitle, "Another Disk Is Required"},
    {msgClickFinish, "Press Finish to close this wizard."},
    {msgClickNext, "To go on, press Next. To leave Setup now, press Cancel."},
    {msgClickNextModern, "To go on, press Next. To leave Setup now, press Cancel."},
    {msgCompactInstallation, "Minimal installation"},
    {msgComponentSize1, "%1 KB"},
    {msgComponentSize2, "%1 MB"},
    {msgComponentsDiskSpaceMBLabel,
     "The components ticked above take up about [mb] MB of disk space."},

    // Shared files (asked by the uninstaller).
    {msgConfirmDeleteSharedFile2,
     "No other program appears to use the shared file below any more. Should it be removed?"
     "\r\n\r\nIf some program does still use it, that program may stop working once the file is "
     "gone. When in doubt, choose No: leaving the file in place does no harm."},
    {msgConfirmDeleteSharedFileTitle, "Remove Shared File?"},

    {msgConfirmTitle, "Please Confirm"},
    {msgConfirmUninstall, "Do you want to remove %1 and all of its parts from this computer?"},
    {msgCustomInstallation, "Custom installation"},
    {msgDefaultUninstallIconName, "Uninstall %1"},  // a shortcut's file name
    {msgDirDoesntExist, "There is no folder named\r\n\r\n%1\r\n\r\nShould Setup create it?"},
    {msgDirDoesntExistTitle, "Folder Not Found"},
    {msgDirExists,
     "A folder named\r\n\r\n%1\r\n\r\nis already there. Install into this folder anyway?"},
    {msgDirExistsTitle, "Existing Folder"},
    {msgDiskSpaceMBLabel, "The program will take up about [mb] MB of disk space."},
    {msgDiskSpaceWarning,
     "This installation takes %1 KB, and the chosen drive has only %2 KB left.\r\n\r\n"
     "Install there all the same?"},
    {msgDiskSpaceWarningTitle, "Low Disk Space"},
    {msgEntryAbortRetryIgnore,
     "Abort stops the installation. Retry tries again. Ignore leaves this entry out and goes on."},

    // What was being done when a file failed; the error follows on the next line.
    {msgErrorChangingAttr, "The read-only mark of the existing file could not be removed:"},
    {msgErrorCopying, "The contents of the file could not be copied:"},
    {msgErrorCreatingDir, "The folder \"%1\" could not be created"},
    {msgErrorCreatingTemp, "No temporary file could be made in the destination folder:"},

    // Program Manager conversations (old shells).
    {msgErrorDDECommandFailed, "Program Manager did not carry out a command Setup sent it"},
    {msgErrorDDEExecute, "Sending a command to Program Manager failed with DDE error %1"},
    {msgErrorDDERequest, "Asking Program Manager for information failed with DDE error %1"},

    {msgErrorExecutingProgram, "The program could not be started:\r\n%1"},
    // %1 the function's name, %2 the error code (%3 the system's text for it).
    {msgErrorFunctionFailed, "%1 reported error %2"},
    {msgErrorFunctionFailedNoCode, "%1 reported an error"},
    {msgErrorFunctionFailedWithMessage, "%1 reported error %2: %3"},
    {msgErrorIniEntry, "Setup could not write an entry to the INI file \"%1\"."},
    {msgErrorInternal, "Setup ran into an internal error: %1"},
    {msgErrorOpeningReadme, "The read-me file could not be opened."},
    {msgErrorReadingExistingDest, "The file already at the destination could not be read:"},
    {msgErrorReadingSource, "The source file could not be read:"},
    // %1 the root key's name, %2 the subkey. The runtime adds the final period.
    {msgErrorRegCreateKey, "The registry key %1\\%2 could not be created"},
    {msgErrorRegisterServer, "The file could not be registered as a COM server: %1"},
    {msgErrorRegisterServerMissingExport, "it has no DllRegisterServer function"},
    {msgErrorRegisterTypeLib, "The type library could not be registered: %1"},
    {msgErrorRegOpenKey, "The registry key %1\\%2 could not be opened"},
    {msgErrorRegWriteKey, "A value could not be written to the registry key %1\\%2"},
    {msgErrorRenamingTemp, "The new file could not be given its final name:"},
    {msgErrorReplacingExistingFile, "The file already at the destination could not be replaced:"},
    {msgErrorRestartingComputer,
     "Setup could not restart Windows. Please restart your computer yourself."},
    {msgErrorRestartReplace,
     "The file could not be scheduled for replacement at the next restart:"},
    {msgErrorTitle, "Error"},
    {msgErrorTooManyFilesInDir,
     "The folder \"%1\" holds so many files that no new unique file name could be found in it"},

    // Questions about an existing file; the file's path comes first.
    {msgExistingFileNewer,
     "The file already on your computer is newer than the one Setup would install. Keeping the "
     "existing file is usually the right choice.\r\n\r\nKeep the existing file?"},
    {msgExistingFileReadOnly,
     "The existing file is marked read-only.\r\n\r\nAbort stops the installation. Retry clears "
     "the read-only mark and replaces the file. Ignore leaves the file as it is."},

    {msgExitSetupMessage,
     "Leaving now stops the installation before it is complete. You can always start Setup "
     "again later.\r\n\r\nDo you really want to quit Setup?"},
    {msgExitSetupTitle, "Quit Setup"},
    {msgFileAbortRetryIgnore,
     "Abort stops the installation. Retry tries this file again. Ignore leaves this file out, "
     "which may keep the program from working properly."},
    {msgFileAbortRetryIgnore2,
     "Abort stops the installation. Retry tries the registration again. Ignore goes on without "
     "it, which may keep the program from working properly."},
    {msgFileExists,
     "A file with this name is already there.\r\n\r\nReplace it with the file from Setup?"},
    // %1 the file looked for, %2 the folder.
    {msgFileNotInDir2,
     "The file \"%1\" is not in \"%2\". Please insert the right disk or choose another folder."},

    // Finished page.
    {msgFinishedLabel,
     "[name] is now installed on this computer. Its shortcuts are ready for you to start it."},
    {msgFinishedLabelNoIcons, "[name] is now installed on this computer."},
    {msgFinishedRestartLabel,
     "[name] is installed, but some of its files take effect only after Windows starts again. "
     "Should Setup restart the computer now?"},
    {msgFinishedRestartMessage,
     "Some files of [name] take effect only after Windows starts again.\r\n\r\n"
     "Should Setup restart the computer now?"},

    {msgFullInstallation, "Complete installation"},
    {msgIncorrectPassword, "This password does not match. Please check it and type it again."},
    {msgInfoAfterClickLabel, "When you have read this, press Next to go on."},
    {msgInfoAfterLabel, "Some notes about the program you have just installed."},
    {msgInfoBeforeClickLabel, "When you have read this, press Next to go on."},
    {msgInfoBeforeLabel, "Some notes to read before the installation starts."},
    {msgInformationTitle, "Information"},
    {msgInstallingLabel, "[name] is being installed. This may take a few minutes."},
    {msgInvalidDrive, "The chosen drive cannot be used. Please choose another one."},
    {msgInvalidPath,
     "Please give the folder as a complete path that begins with a drive letter, such as:"
     "\r\n\r\nD:\\Tools\\Viewer"},
    // %1 what failed, %2 the Windows error code, %3 the system's text for it.
    {msgLastErrorMessage, "%1\r\n\r\nWindows reported error %2: %3"},
    // The loader's own messages.
    {msgLdrCannotCreateTemp,
     "The loader could not create a temporary file, so Setup cannot start."},
    {msgLdrCannotExecTemp,
     "The loader could not start the file in the temporary folder, so Setup cannot start."},

    // License page.
    {msgLicenseLabel, "The terms under which you may use this program."},
    {msgLicenseLabel1,
     "The agreement below sets out the terms for using [name]. Scroll down to read all of it."},
    {msgLicenseLabel2,
     "Press Yes to agree to these terms and go on. Press No if you do not agree; [name] cannot "
     "be installed then, and Setup ends."},

    {msgMustEnterGroupName, "Please type a name for the Start Menu folder."},
    {msgNoIconsCheck, "Do &not create shortcuts"},
    {msgNoProgramGroupCheck2, "&Leave out the Start Menu folder"},
    {msgNoRadio, "&Leave it for now; I will restart later"},
    {msgNotOnThisPlatform, "This program does not work on %1."},
    // %1 the components, one per line.
    {msgNoUninstallWarning,
     "These components are installed already, and unticking them here does not remove them:"
     "\r\n\r\n%1\r\n\r\nGo on anyway?"},
    {msgNoUninstallWarningTitle, "Components Stay Installed"},
    {msgOnlyAdminCanUninstall, "Only a user with administrator rights can remove this program."},
    {msgOnlyOnThisPlatform, "This program works only on %1."},

    // Password page.
    {msgPasswordEditLabel, "Password:"},
    {msgPasswordLabel1, "A password is needed to go on."},
    {msgPasswordLabel3,
     "Please type the password, then press Next. Capital and small letters count as different."},

    {msgPathLabel, "Look for the disk in:"},

    // Ready page and its summary.
    {msgReadyLabel1, "Setup has what it needs to install [name]."},
    {msgReadyLabel2a,
     "Check the choices below. Press Install to start, or Back to change something."},
    {msgReadyLabel2b, "Press Install to start the installation."},
    {msgReadyMemoComponents, "Components:"},
    {msgReadyMemoDir, "Install into:"},
    {msgReadyMemoGroup, "Start Menu folder for shortcuts:"},
    {msgReadyMemoTasks, "Extra tasks:"},
    {msgReadyMemoType, "Installation type:"},

    // Finished-page check boxes of programs to run; %1 is the program's file name.
    {msgRunEntryExec, "Start %1"},
    {msgRunEntryShellExec, "Open %1"},

    // Selection pages.
    {msgSelectComponentsDesc, "Choose the parts of [name] to install."},
    {msgSelectComponentsLabel2,
     "Pick an installation type, or tick exactly the parts you want. Then press Next."},
    {msgSelectDirDesc, "Choose the folder for [name]."},
    {msgSelectDirectory, "Pick a Folder"},
    {msgSelectDirectoryLabel, "Choose the folder that holds the next disk."},
    {msgSelectDirLabel,
     "[name] will be installed in the folder below. Press Next to accept it, or type or pick "
     "another folder."},
    {msgSelectDiskLabel2,
     "Setup now needs disk %1. Put it in the drive, then press OK.\r\n\r\nIf the files of that "
     "disk are somewhere else, give their folder below, or use Browse to find it."},
    {msgSelectStartMenuFolderDesc, "Choose where the shortcuts of [name] go."},
    {msgSelectStartMenuFolderLabel,
     "Setup puts the shortcuts of [name] into the Start Menu folder below. Press Next to accept "
     "it, or type or pick another folder."},
    {msgSelectTasksDesc, "Choose extra things for Setup to do."},
    {msgSelectTasksLabel2,
     "While installing [name], Setup can also do the following. Tick what you want, then press "
     "Next."},

    // Startup and the run as a whole.
    {msgSetupAborted,
     "The installation stopped before it was complete, and the changes made so far have been "
     "undone.\r\n\r\nOnce the problem is solved, you can start Setup again."},
    {msgSetupAppRunningError,
     "%1 must not be running while it is installed.\r\n\r\nPlease close it now. Then press OK to "
     "go on, or Cancel to leave Setup."},
    {msgSetupAppTitle, "Setup"},
    {msgSetupFileCorrupt, "The setup files are damaged. Please get a fresh copy of the program."},
    {msgSetupFileCorruptOrWrongVer,
     "The setup files are damaged or were made for another version of Setup. Please get a fresh "
     "copy of the program."},
    {msgSetupFileMissing,
     "Setup cannot find the file %1 next to it. Please get a fresh, complete copy of the program."},
    {msgSetupLdrStartupMessage, "You are about to install %1. Go ahead?"},
    {msgSetupWindowTitle, "%1 Setup"},

    // Labels of the uninstaller's shared-file question.
    {msgSharedFileNameLabel, "Shared file:"},
    {msgSharedFileLocationLabel, "In folder:"},
    {msgShowReadmeCheck, "&Show the read-me notes"},

    {msgSourceDoesntExist, "The source file \"%1\" does not exist"},
    {msgSourceIsCorrupted, "The source file is damaged"},

    // Status line of the Installing page.
    {msgStatusCreateDirs, "Creating folders..."},
    {msgStatusCreateIcons, "Adding shortcuts..."},
    {msgStatusCreateIniEntries, "Writing INI entries..."},
    {msgStatusCreateRegistryEntries, "Writing registry entries..."},
    {msgStatusExtractFiles, "Copying files..."},
    {msgStatusRegisterFiles, "Registering files with Windows..."},
    {msgStatusSavingUninstall, "Recording what is needed to uninstall..."},
    {msgStatusRunProgram, "Running the last steps..."},
    {msgStatusUninstalling, "Removing %1..."},

    {msgToUNCPathname,
     "Network paths that begin with \\\\ cannot be used. Please connect the network folder to a "
     "drive letter and use that instead."},

    // The uninstaller's texts; %1 is the product name or the file named.
    {msgUninstallAppFullTitle, "Removing %1"},
    {msgUninstallAppTitle, "Uninstaller"},
    {msgUninstallDataCorrupted, "The file \"%1\" is damaged. The program cannot be removed."},
    {msgUninstalledAll, "%1 has been removed from this computer."},
    {msgUninstalledMost,
     "%1 has been removed, but a few of its parts could not be. You can delete them yourself."},
    {msgUninstallAppRunningError,
     "%1 is running at the moment.\r\n\r\nPlease close it. Then press OK to go on, or Cancel to "
     "stop."},
    {msgUninstallNotFound, "The file \"%1\" does not exist, so the program cannot be removed."},
    {msgUninstallStatusLabel, "%1 is being removed. This may take a moment."},
    {msgUninstallUnknownEntry, "Unknown entry type in the uninstall log: %1"},
    {msgUninstallUnsupportedVer,
     "The uninstall log \"%1\" was written by a newer version of Setup, and this uninstaller "
     "cannot read it."},

    // Welcome page.
    {msgWelcomeLabel1, "Setting up [name]"},
    {msgWelcomeLabel2,
     "This wizard guides you through installing [name/ver] on this computer.\r\n\r\nPrograms "
     "left open may hold files that Setup has to replace, so closing them first is a good idea."},

    // %1 the platform's name, %2 its version.
    {msgWinVersionTooHighError, "This program is not meant for %1 %2 or any later version."},
    {msgWinVersionTooLowError, "This program needs at least %1 %2."},

    // Page titles.
    {msgWizardFinished, "Installation Finished"},
    {msgWizardInfoAfter, "After Installing"},
    {msgWizardInfoBefore, "Before Installing"},
    {msgWizardInstalling, "Installation in Progress"},
    {msgWizardLicense, "License Terms"},
    {msgWizardPassword, "Password Needed"},
    {msgWizardReady, "Ready to Begin"},
    {msgWizardSelectDir, "Installation Folder"},
    {msgWizardSelectComponents, "Choose Components"},
    {msgWizardSelectProgramGroup, "Start Menu Folder"},
    {msgWizardSelectTasks, "Extra Tasks"},
    {msgWizardUninstalling, "Removing the Program"},
    {msgWizardWelcome, "Welcome"},

    {msgYesRadio, "&Restart Windows now"},
};

static_assert(std::size(DefaultMessages) == LegacyMessageCount);

constexpr bool InEnumOrder() {
  for (int i = 0; i < LegacyMessageCount; ++i)
    if (DefaultMessages[i].ID != i) return false;
  return true;
}
static_assert(InEnumOrder(), "DefaultMessages must list the messages in TSetupMessageID order");

}  // namespace

const std::vector<std::string>& DefaultMessageTexts() {
  static const std::vector<std::string> Texts = [] {
    std::vector<std::string> Result;
    Result.reserve(SetupMessageCount);
    for (const TDefaultMessage& M : DefaultMessages) Result.emplace_back(M.Text);
    // The messages added since keep their defaults beside their identifiers.
    for (int i = LegacyMessageCount; i < SetupMessageCount; ++i)
      Result.emplace_back(AddedMessageDefault(static_cast<TSetupMessageID>(i)));
    return Result;
  }();
  return Texts;
}

}  // namespace cw
