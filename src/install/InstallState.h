#pragma once
// The state of one installation run (RunInstallation), created when it starts and shared by its
// steps: the run's facts and outcome, the choices it installs, the progress channel, the uninstall log, the uninstaller and registration program files, the registrations
// to do after the copy, and whether the installation has been committed.
#include <cstdint>
#include <string>

#include "common/Architecture.h"
#include "common/RunState.h"
#include "install/InstallProgress.h"
#include "install/PendingRegistration.h"
#include "install/UninstallLog.h"

namespace cw {

enum TUninstallExeStatus : uint8_t {
  uxNotInstalled = 0,  // the uninstaller program was not installed
  uxCreated = 1,       // this run created it
  uxReplaced = 2,      // it replaces an existing one (through UninstallExeTempFilename)
};

struct TInstallState {
  TInstallState(TUndoOperations& Ops, const TRunFacts& Facts, TRunOutcome& Outcome, const TInstallChoices& Choices,
                TInstallProgress& Progress)
      : Facts(Facts), Outcome(Outcome), Choices(Choices), Progress(Progress), InstallLog(Ops) {}

  // What startup found: where the setup's data is, the switches, the folders, the summary.
  const TRunFacts& Facts;
  // The registry view and file system of the installation's entries: 64-bit in 64-bit install
  // mode.
  TView View() const { return InstallView(Facts.Summary.Is64BitInstallMode); }
  // How the run ends: the exit code, the restart needed, what to delete at the end.
  TRunOutcome& Outcome;
  // What the wizard chose: {app}, {group}, no icons, the setup type, components and tasks.
  const TInstallChoices& Choices;
  // What the steps show, their message pump and the user's cancel.
  TInstallProgress& Progress;
  TSetupUninstallLog InstallLog;
  std::string UninstallerExePath;
  // The registration program, named on first use by the file copy.
  std::string RegistrarExeName;
  TPendingRegistrations PendingRegistrations;
  // A new uninstaller program waiting to replace an existing one.
  std::string UninstallExeTempFilename;
  uint8_t UninstallExeStatus = uxNotInstalled;
  bool CreateUninstallIcon = true;
  std::string UninstallerDataPath, UninstallerMsgPath;
  bool UninstallDataCreated = false;
  bool AppendUninstallData = false;
  bool UninstallMsgCreated = false;
  // The uninstall data has been saved: from now on nothing is rolled back.
  bool InstallCommitted = false;
};

}  // namespace cw
