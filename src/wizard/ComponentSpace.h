#pragma once
// What the components page shows of sizes: the disk space a component selection needs and the
// size text beside each component.
#include <cstdint>
#include <string>
#include <vector>

#include "common/EntrySelection.h"
#include "setupdata/SetupData.h"

namespace cw {

// The header's extra space, plus every file that the selection installs (its tasks and check
// left aside: compressed files by their size, external ones by theirs), plus the extra space of
// the selected components.
int64_t ComponentsSpace(const TSetupData& Data, const TNameList& Selection);

// The size texts of all components, in one unit: kilobytes (msgComponentSize1, rounded up) while
// the largest component is below 1 MB, otherwise megabytes (msgComponentSize2, the [mb] text).
std::vector<std::string> ComponentSizeTexts(const TSetupData& Data, const std::string& DecimalSeparator);

}  // namespace cw
