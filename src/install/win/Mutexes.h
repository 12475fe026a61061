#pragma once
// Named mutexes that tell whether an application is running.
#include <string>

namespace cw {

// Some mutex of the comma-separated list exists.
bool CheckForMutexes(const std::string& Mutexes);

}  // namespace cw
