/*
 * Turns an entry's DataIndex into a pointer into SetupData's own list, so the result is for use
 * only while that list stays unchanged.
 */
#include "install/FileLocation.h"

#include <string>

#include "common/ErrorMessages.h"
#include "common/RunState.h"

namespace cw {

const TFileDataItem* FileLocationOf(const TFileItem& Entry) {
  if (Entry.DataIndex == -1) return nullptr;
  const auto& Locations = SetupData.ItemLists.FileData;
  if (Entry.DataIndex < 0 || static_cast<size_t>(Entry.DataIndex) >= Locations.size())
    RaiseInternalError("file location " + std::to_string(Entry.DataIndex));
  return &Locations[static_cast<size_t>(Entry.DataIndex)];
}

}  // namespace cw
