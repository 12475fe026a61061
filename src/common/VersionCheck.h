#pragma once
// Evaluation of version requirements against the running Windows version.
#include <cstdint>
#include <string>

#include "setupdata/SetupRecords.h"

namespace cw {

struct TOSVersionInfo {
  bool OnNTPlatform = false;
  uint32_t OSVersion = 0;      // major << 24 | minor << 16 | (build & 0xFFFF)
  uint16_t OSServicePack = 0;  // major << 8 | minor; 0 when none or not NT
};

enum TInstallOnThisVersionResult { irInstall, irNotOnThisPlatform, irVerTooLow, irVerTooHigh };

TInstallOnThisVersionResult InstallOnThisVersion(const TVersionRequirement& MinVersion,
                                                 const TVersionRequirement& OnlyBelowVersion,
                                                 const TOSVersionInfo& OS);

}  // namespace cw
