/*
 * Derives values for the uninstall key, partly from the records of an uninstall log.
 */
#include "install/UninstallKey.h"

#include <algorithm>
#include <array>
#include <limits>

#include "install/UninstallLog.h"

namespace cw {

std::string UninstallSubkeyPath(const std::string& UninstallKeyName) {
  return std::string(UninstallRegKeyPath) + "\\" + UninstallKeyName + "_cw1";
}

std::vector<std::string> InstalledFilePaths(const TUninstallLog& Log) {
  std::vector<std::string> Paths;
  for (const TUndoRecord& Rec : Log.Entries()) {
    if (Rec.Typ != utDeleteInstalledFile) continue;
    // One slot makes the decoding stop after the first string, the path.
    std::array<std::string, 1> Path;
    DecodeEntryStrings(Rec, Path);
    if (std::find(Paths.begin(), Paths.end(), Path[0]) == Paths.end()) Paths.push_back(Path[0]);
  }
  return Paths;
}

uint32_t SizeInKilobytes(uint64_t Bytes) {
  // Adding 1023 before dividing could overflow; this way 1025 bytes give 1 + 1 = 2.
  const uint64_t Kilobytes = Bytes / 1024 + (Bytes % 1024 != 0);
  return static_cast<uint32_t>(std::min<uint64_t>(Kilobytes, std::numeric_limits<uint32_t>::max()));
}

}  // namespace cw
