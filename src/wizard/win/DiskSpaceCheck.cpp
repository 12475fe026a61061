/*
 * Reads a drive's free space as a 32-bit byte count and asks the user whether to go on when that
 * is less than needed.
 */
#include "wizard/win/DiskSpaceCheck.h"

#include <windows.h>

#include <string>

#include "common/win/MsgBox.h"
#include "setupdata/Messages.h"
#include "wizard/win/WizardTestHooks.h"

namespace cw {

bool FreeSpaceOfDrive(char Letter, uint32_t& Free) {
  if (FreeSpaceGivenByTestKit(Free)) return true;
  const std::string root = std::string(1, Letter) + ":\\";
  DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, totalClusters = 0;
  if (!GetDiskFreeSpaceA(root.c_str(), &sectorsPerCluster, &bytesPerSector, &freeClusters, &totalClusters))
    return false;
  // The first factor is widened so that the whole product is computed in 64 bits: 8 sectors of 512
  // bytes times 2,000,000 clusters is 8,192,000,000, which the next line caps at 4,294,967,295
  // instead of letting it wrap.
  const uint64_t bytes = uint64_t(sectorsPerCluster) * bytesPerSector * freeClusters;
  Free = bytes > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(bytes);
  return true;
}

bool ConfirmDiskSpace(uint32_t Needed, uint32_t Free) {
  if (Free >= Needed) return true;
  const std::string text = FormatMsg(msgDiskSpaceWarning, {std::to_string(Needed / 1024), std::to_string(Free / 1024)});
  return MsgBox(text, MessageTable[msgDiskSpaceWarningTitle], mbConfirmation, MB_YESNO | MB_DEFBUTTON2) == IDYES;
}

}  // namespace cw
