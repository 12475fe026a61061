#include "common/VersionCheck.h"

namespace cw {

namespace {
uint32_t MajorMinor(uint32_t v) { return v >> 16; }
uint32_t Build(uint32_t v) { return v & 0xFFFF; }
}  // namespace

TInstallOnThisVersionResult InstallOnThisVersion(const TVersionRequirement& MinVersion,
                                                 const TVersionRequirement& OnlyBelowVersion,
                                                 const TOSVersionInfo& OS) {
  const uint32_t v = OS.OSVersion;
  const uint32_t m = OS.OnNTPlatform ? MinVersion.WinNTPart : MinVersion.Win9xPart;
  const uint32_t b = OS.OnNTPlatform ? OnlyBelowVersion.WinNTPart : OnlyBelowVersion.Win9xPart;

  if (m == 0) return irNotOnThisPlatform;
  if (v < m) return irVerTooLow;
  if (OS.OnNTPlatform && MajorMinor(v) == MajorMinor(m) &&
      MinVersion.WinNTServicePack > OS.OSServicePack)
    return irVerTooLow;
  if (b != 0) {
    const uint32_t w = Build(b) == 0 ? (v & 0xFFFF0000u) : v;
    if (!OS.OnNTPlatform) {
      if (w >= b) return irVerTooHigh;
    } else {
      if (w > b) return irVerTooHigh;
      if (MajorMinor(v) == MajorMinor(b) && OnlyBelowVersion.WinNTServicePack <= OS.OSServicePack)
        return irVerTooHigh;
    }
  }
  return irInstall;
}

}  // namespace cw
