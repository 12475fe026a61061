#pragma once
// The window properties through which the test kit follows and holds the wizard: "CwPage" (the
// page shown, as its number + 1), "CwNextDone" (how many Next clicks have returned) and
// "CwHoldInstall" (set by the test kit: a Next that would start the installation stays on its
// page and sets "CwInstallHeld" instead). They exist only in the test build (CW_TEST_HOOKS); the
// program that ships has none, so no other program can hold or watch its wizard this way.
#include <windows.h>

namespace cw {

void MarkShownPage(HWND Wizard, int PageID);
void CountReturnedNext(HWND Wizard);
// True (and "CwInstallHeld" set) when the test kit holds the installation back.
bool InstallationHeldByTestKit(HWND Wizard);
void RemoveTestHookProperties(HWND Wizard);

}  // namespace cw
