#pragma once
// The shared-file counters in the registry (install/SharedCount.h has their value rules).
#include <string>

namespace cw {

// Adds a user to the file's counter; a file that was there before without a counter counts as
// one user already. A key that cannot be opened raises msgErrorRegOpenKey.
void IncrementSharedCount(const std::string& Filename, bool AlreadyExisted);
// Removes a user; true when the counter reached zero and was deleted. False when the file has
// no counter. A key that cannot be opened raises msgErrorRegOpenKey.
bool DecrementSharedCount(const std::string& Filename);

}  // namespace cw
