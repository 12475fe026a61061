#pragma once
// The Windows values behind constant expansion (common/ConstantExpansion.h): window handles,
// computer and user names, environment, registry and INI reads.
#include <windows.h>

#include "common/RunState.h"

namespace cw {

// Installs the Windows host for every expansion, and the system's locale answers
// (common/win/WinLocale.h). Called once at program start.
void InitCommonFunctions();

// Where {hwnd} and {wizardhwnd} come from: the main form and the wizard install these when
// they exist. Unset (or returning null) gives "0".
using TWindowHandleFunc = HWND (*)();
void SetConstantWindowHandles(TWindowHandleFunc MainWindow, TWindowHandleFunc WizardWindow);

// The run's facts and the install choices the constants read (not owned; null: none yet).
// Startup sets the facts before it expands anything; the main window sets the choices when the wizard
// step has made them.
void SetConstantRunFacts(const TRunFacts* Facts);
void SetConstantInstallChoices(const TInstallChoices* Choices);

}  // namespace cw
