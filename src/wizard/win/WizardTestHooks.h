#pragma once
// The window properties through which the test kit follows and holds the wizard: "CwPage" (the
// page shown, as its number + 1), "CwNextDone" (how many Next clicks have returned) and
// "CwHoldInstall" (set by the test kit: a Next that would start the installation stays on its
// page and sets "CwInstallHeld" instead); and the environment variable "CwTestFreeSpace", the
// free bytes the directory and components pages then see on every drive (no test machine has a
// drive with less than 4 GB free, the most those pages can tell). They exist only in the test
// build (CW_TEST_HOOKS); the program that ships has none, so no other program can hold, watch or
// steer its wizard this way.
#include <windows.h>

#include <cstdint>

namespace cw {

void MarkShownPage(HWND Wizard, int PageID);
void CountReturnedNext(HWND Wizard);
// True (and "CwInstallHeld" set) when the test kit holds the installation back.
bool InstallationHeldByTestKit(HWND Wizard);
void RemoveTestHookProperties(HWND Wizard);
// True (and Free set) when the test kit gives the free space of the drives.
bool FreeSpaceGivenByTestKit(uint32_t& Free);

}  // namespace cw
