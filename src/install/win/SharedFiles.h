#pragma once
// The shared-file counters in the registry (install/SharedCount.h has their value rules); a
// file's counter is kept in the registry view of the file's own (View).
#include <string>

#include "common/Architecture.h"

namespace cw {

// Adds a user to the file's counter; a file that was there before without a counter counts as
// one user already. A key that cannot be opened raises msgErrorRegOpenKey.
void IncrementSharedCount(const std::string& Filename, bool AlreadyExisted, TView View = TView::Bits32);
// Removes a user; true when the counter reached zero and was deleted. False when the file has
// no counter. A key that cannot be opened raises msgErrorRegOpenKey.
bool DecrementSharedCount(const std::string& Filename, TView View = TView::Bits32);

}  // namespace cw
