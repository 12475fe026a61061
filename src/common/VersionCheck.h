#pragma once
// Windows versions as packed numbers: evaluation of version requirements against the running
// system, the text form used in messages, and the textual requirements of the script.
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
// The same against the running system (the globals of common/RunState.h).
TInstallOnThisVersionResult InstallOnThisVersion(const TVersionRequirement& MinVersion,
                                                 const TVersionRequirement& OnlyBelowVersion);

// The setup data reader's keep-this-entry rule for a system: the entry gives irInstall on OS.
inline auto KeepEntriesFor(TOSVersionInfo OS) {
  return [OS](const TVersionRequirement& MinVersion, const TVersionRequirement& OnlyBelowVersion) {
    return InstallOnThisVersion(MinVersion, OnlyBelowVersion, OS) == irInstall;
  };
}

// "4.0", "4.1.1998", "5.01", "4.0 Service Pack 6", "5.0.2195 Service Pack 3.1".
std::string FormatWindowsVersion(uint32_t Version, uint16_t ServicePack);

// "Win9x, NT" as written in a script, e.g. "4.1, 4.0sp6" or "0, 5.0.2195". False (Result
// untouched) when the text is malformed or a number is out of range.
bool ParseVersionRequirement(const std::string& Text, TVersionRequirement& Result);

// The script's InstallOnThisVersion(MinVersion, OnlyBelowVersion): the ordinal of
// TInstallOnThisVersionResult, or 4 when a text is invalid or the minimum is below what the
// runtime supports (Windows 4.0, NT 3.51).
int ScriptInstallOnThisVersion(const std::string& MinText, const std::string& OnlyBelowText,
                               const TOSVersionInfo& OS);

// The service pack from the text of the version structure ("Service Pack 3" → 0x0300): the
// first decimal number in it (at most 255), as the major part; 0 when it has none.
uint16_t ServicePackFromText(const char* Text);

}  // namespace cw
