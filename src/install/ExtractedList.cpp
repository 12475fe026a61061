/*
 * Two maps are kept in step, location to path and folded path to location, so that Set can find
 * and drop whichever old pairing a new one contradicts.
 */
#include "install/ExtractedList.h"

#include <algorithm>

#include "base/AsciiCase.h"

namespace cw {

namespace {

std::string FoldCase(const std::string& S) { return UpperCaseAscii(S); }

}  // namespace

std::string TExtractedList::Find(int32_t DataIndex) const {
  const auto It = PathOfLocation.find(DataIndex);
  return It == PathOfLocation.end() ? std::string() : It->second;
}

void TExtractedList::Set(int32_t DataIndex, const std::string& Path) {
  const auto Previous = PathOfLocation.find(DataIndex);
  if (Previous != PathOfLocation.end()) LocationOfPath.erase(FoldCase(Previous->second));
  const std::string Key = FoldCase(Path);
  const auto Holder = LocationOfPath.find(Key);
  // If location 3 installed a path and location 7 then overwrites it, 3 must forget it, or Find(3)
  // would offer a file holding 7's contents.
  if (Holder != LocationOfPath.end()) PathOfLocation.erase(Holder->second);
  PathOfLocation[DataIndex] = Path;
  LocationOfPath[Key] = DataIndex;
}

void TExtractedList::Clear() {
  PathOfLocation.clear();
  LocationOfPath.clear();
}

}  // namespace cw
