#include "install/ExtractedList.h"

#include <algorithm>

namespace cw {

namespace {

std::string FoldCase(std::string S) {
  std::transform(S.begin(), S.end(), S.begin(), [](char C) { return C >= 'a' && C <= 'z' ? char(C - 32) : C; });
  return S;
}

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
  if (Holder != LocationOfPath.end()) PathOfLocation.erase(Holder->second);
  PathOfLocation[DataIndex] = Path;
  LocationOfPath[Key] = DataIndex;
}

void TExtractedList::Clear() {
  PathOfLocation.clear();
  LocationOfPath.clear();
}

}  // namespace cw
