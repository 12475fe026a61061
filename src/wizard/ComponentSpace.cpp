/*
 * Adds up the disk space of a component selection and formats the size text for each component,
 * reading the setup data without changing it.
 */
#include "wizard/ComponentSpace.h"

#include <algorithm>

#include "common/CommaText.h"
#include "setupdata/Messages.h"
#include "wizard/WizardText.h"

namespace cw {

int64_t ComponentsSpace(const TSetupData& Data, const TNameList& Selection) {
  int64_t space = Data.InstallHeader.ExtraSpaceNeeded;
  for (const TFileItem& f : Data.ItemLists.Files) {
    if (!ShouldProcessEntry(&Selection, nullptr, f.Components, "", "")) continue;
    // An entry whose DataIndex is negative or past the end of FileData has no size to look up
    // there, so its ExternalFileSize counts instead.
    const bool located = f.DataIndex >= 0 && static_cast<size_t>(f.DataIndex) < Data.ItemLists.FileData.size();
    space += located ? Data.ItemLists.FileData[static_cast<size_t>(f.DataIndex)].UncompressedSize : f.ExternalFileSize;
  }
  for (const TComponentItem& c : Data.ItemLists.Components)
    if (ListContainsName(Selection, c.Name)) space += c.ExtraSpaceNeeded;
  return space;
}

std::vector<std::string> ComponentSizeTexts(const TSetupData& Data, const std::string& DecimalSeparator) {
  int64_t largest = 0;
  for (const TComponentItem& c : Data.ItemLists.Components) largest = std::max<int64_t>(largest, c.Size);
  std::vector<std::string> texts;
  // Adding 1023 before the division rounds up: 1 byte and 1024 bytes both give 1, 1025 bytes give
  // 2, and 0 stays 0.
  for (const TComponentItem& c : Data.ItemLists.Components)
    texts.push_back(largest < 1048576 ? FormatMsg(msgComponentSize1, {std::to_string((int64_t(c.Size) + 1023) / 1024)})
                                      : FormatMsg(msgComponentSize2, {MegabytesText(c.Size, DecimalSeparator)}));
  return texts;
}

}  // namespace cw
