#pragma once
// The file most recently installed from each file location during one InstallFiles call, so
// that a second entry with the same location copies that file instead of decompressing again.
// A path is held by one location at most (paths compare without regard to case).
#include <cstdint>
#include <string>
#include <unordered_map>

namespace cw {

class TExtractedList {
public:
  // The path installed from the location, or empty.
  std::string Find(int32_t DataIndex) const;
  // The location's file is now Path; another location that held the same path forgets it.
  void Set(int32_t DataIndex, const std::string& Path);
  void Clear();

private:
  std::unordered_map<int32_t, std::string> PathOfLocation;
  std::unordered_map<std::string, int32_t> LocationOfPath;  // by folded path
};

}  // namespace cw
