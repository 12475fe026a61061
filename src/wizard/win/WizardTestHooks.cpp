/*
 * With CW_TEST_HOOKS defined, records the wizard's progress as properties of its window and takes
 * the test kit's orders from a property and an environment variable. Otherwise the same functions
 * do nothing or answer false, so callers need no #ifdef.
 */
#include "wizard/win/WizardTestHooks.h"

#include <cstdint>
#include <cstdlib>
#include <initializer_list>

namespace cw {

#ifdef CW_TEST_HOOKS

void MarkShownPage(HWND Wizard, int PageID) {
  // A missing property reads as null, so the added 1 keeps page 0 apart from no page at all.
  SetPropA(Wizard, "CwPage", reinterpret_cast<HANDLE>(static_cast<intptr_t>(PageID + 1)));
}

void CountReturnedNext(HWND Wizard) {
  const auto done = reinterpret_cast<uintptr_t>(GetPropA(Wizard, "CwNextDone"));
  SetPropA(Wizard, "CwNextDone", reinterpret_cast<HANDLE>(done + 1));
}

bool InstallationHeldByTestKit(HWND Wizard) {
  if (!GetPropA(Wizard, "CwHoldInstall")) return false;
  SetPropA(Wizard, "CwInstallHeld", reinterpret_cast<HANDLE>(1));
  return true;
}

void RemoveTestHookProperties(HWND Wizard) {
  for (const char* name : {"CwPage", "CwHoldInstall", "CwInstallHeld", "CwNextDone"}) RemovePropA(Wizard, name);
}

bool FreeSpaceGivenByTestKit(uint32_t& Free) {
  char value[32] = {};
  const DWORD n = GetEnvironmentVariableA("CwTestFreeSpace", value, sizeof value);
  // An unset variable gives 0 and one over 31 characters gives the size it needs; both leave Free
  // untouched.
  if (n == 0 || n >= sizeof value) return false;
  Free = static_cast<uint32_t>(std::strtoul(value, nullptr, 10));
  return true;
}

#else

void MarkShownPage(HWND, int) {}
void CountReturnedNext(HWND) {}
bool InstallationHeldByTestKit(HWND) { return false; }
void RemoveTestHookProperties(HWND) {}
bool FreeSpaceGivenByTestKit(uint32_t&) { return false; }

#endif

}  // namespace cw
