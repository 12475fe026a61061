#pragma once
// Named mutexes that tell whether an application is running, and the wait for it to end.
#include <functional>
#include <string>

namespace cw {

// Some mutex of the comma-separated list exists.
bool CheckForMutexes(const std::string& Mutexes);

// How long an unattended run waits for the application to end before it gives up.
constexpr unsigned UnattendedAppWaitMs = 20000;

// Waits while some mutex of Mutexes exists. Attended, AskAgain asks the user (true: look again,
// false: give up); unattended, the run looks again every half second for UnattendedAppWaitMs and
// then calls AskAgain once more, answered unattended (a trace line), to give up. False when the
// run gives up.
bool WaitWhileMutexesExist(const std::string& Mutexes, const std::function<bool()>& AskAgain);

}  // namespace cw
