#pragma once
// The free space the directory and components pages compare with what the installation needs,
// read the same way on both pages so that they agree, and the warning both show.
#include <cstdint>

namespace cw {

// The free bytes of the root of drive Letter as a 32-bit count (a larger figure counts as
// 4294967295); false when the drive cannot tell.
bool FreeSpaceOfDrive(char Letter, uint32_t& Free);

// Asks whether to go on although Free is below Needed (No is the default); true without asking
// when there is enough.
bool ConfirmDiskSpace(uint32_t Needed, uint32_t Free);

}  // namespace cw
