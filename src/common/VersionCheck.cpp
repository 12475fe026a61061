#include "common/VersionCheck.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "common/RunState.h"
#include "common/TextHelpers.h"

namespace cw {

namespace {
uint32_t MajorMinor(uint32_t v) { return v >> 16; }
uint32_t Build(uint32_t v) { return v & 0xFFFF; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A non-empty run of decimal digits no greater than Max.
std::optional<uint32_t> ParseDecimal(const std::string& S, uint32_t Max) {
  if (S.empty()) return std::nullopt;
  uint32_t n = 0;
  for (char c : S) {
    if (!IsDigit(c)) return std::nullopt;
    n = n * 10 + static_cast<uint32_t>(c - '0');
    // Testing after each digit keeps n small, so the 32-bit multiplication cannot wrap on a long
    // run of digits.
    if (n > Max) return std::nullopt;
  }
  return n;
}

struct TParsedVersionPart {
  uint32_t Version = 0;
  uint16_t ServicePack = 0;
  bool HasServicePack = false;
};

// "major[.minor[.build]][spN]", already trimmed.
std::optional<TParsedVersionPart> ParseVersionPart(std::string S) {
  for (char& c : S)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');

  TParsedVersionPart part;
  const size_t sp = S.find("sp");
  if (sp != std::string::npos) {
    auto pack = ParseDecimal(S.substr(sp + 2), 255);
    if (!pack) return std::nullopt;
    // The service pack's major number goes into the high byte, so "sp6" becomes 0x0600.
    part.ServicePack = static_cast<uint16_t>(*pack << 8);
    part.HasServicePack = true;
    // Removes the suffix so that only the dotted numbers are left to parse.
    S.erase(sp);
  }
  if (!S.empty() && S.back() == '.') return std::nullopt;

  const size_t dot1 = S.find('.');
  auto major = ParseDecimal(S.substr(0, dot1), 255);
  if (!major) return std::nullopt;
  uint32_t minor = 0, build = 0;
  if (dot1 != std::string::npos) {
    const size_t dot2 = S.find('.', dot1 + 1);
    const std::string minorText =
        S.substr(dot1 + 1, dot2 == std::string::npos ? std::string::npos : dot2 - dot1 - 1);
    auto m = ParseDecimal(minorText, 99);
    if (!m) return std::nullopt;
    // "4.1" means 4.10, while "4.01" means 4.01.
    minor = (minorText.size() == 1 && *m != 0) ? *m * 10 : *m;
    if (dot2 != std::string::npos) {
      auto b = ParseDecimal(S.substr(dot2 + 1), 65535);
      if (!b) return std::nullopt;
      build = *b;
    }
  }
  // "4.1.1998" gives major 4, minor 10 and build 1998, packed as 0x040A07CE. The text "0" gives 0,
  // which InstallOnThisVersion reads as a platform that is excluded when it is the minimum, and as
  // no limit when it is the upper bound.
  part.Version = (*major << 24) | (minor << 16) | build;
  return part;
}
}  // namespace

TInstallOnThisVersionResult InstallOnThisVersion(const TVersionRequirement& MinVersion,
                                                 const TVersionRequirement& OnlyBelowVersion,
                                                 const TOSVersionInfo& OS) {
  const uint32_t v = OS.OSVersion;
  const uint32_t m = OS.OnNTPlatform ? MinVersion.WinNTPart : MinVersion.Win9xPart;
  const uint32_t b = OS.OnNTPlatform ? OnlyBelowVersion.WinNTPart : OnlyBelowVersion.Win9xPart;

  if (m == 0) return irNotOnThisPlatform;
  if (v < m) return irVerTooLow;
  // The service pack matters only on the same major and minor version; a newer system passes
  // whatever its service pack is.
  if (OS.OnNTPlatform && MajorMinor(v) == MajorMinor(m) &&
      MinVersion.WinNTServicePack > OS.OSServicePack)
    return irVerTooLow;
  if (b != 0) {
    // A limit without a build ignores the system's build. With the limit 5.0sp2 and a system
    // 5.0.2195 with service pack 1, v is 0x05000893 and w is 0x05000000, which is not above b;
    // 0x0200 <= 0x0100 is then false and the entry is installed. Comparing v itself would have
    // refused it.
    const uint32_t w = Build(b) == 0 ? (v & 0xFFFF0000u) : v;
    if (!OS.OnNTPlatform) {
      if (w >= b) return irVerTooHigh;
    } else {
      // On NT an equal version is not yet too high, because the service pack test below still has
      // to decide; on Win9x equality is enough.
      if (w > b) return irVerTooHigh;
      if (MajorMinor(v) == MajorMinor(b) && OnlyBelowVersion.WinNTServicePack <= OS.OSServicePack)
        return irVerTooHigh;
    }
  }
  return irInstall;
}

TInstallOnThisVersionResult InstallOnThisVersion(const TVersionRequirement& MinVersion,
                                                 const TVersionRequirement& OnlyBelowVersion) {
  return InstallOnThisVersion(MinVersion, OnlyBelowVersion, CurrentOSVersion());
}

std::string FormatWindowsVersion(uint32_t Version, uint16_t ServicePack) {
  const unsigned major = Version >> 24, minor = (Version >> 16) & 0xFF, build = Version & 0xFFFF;
  char buf[64];
  // Reverses the parser's reading of minor numbers: 10 is printed as "4.1" and 0 as "4.0", while 1
  // needs two digits, "4.01", to stay distinct from 10.
  if (minor % 10 == 0)
    std::snprintf(buf, sizeof(buf), "%u.%.*u", major, 1, minor / 10);
  else
    std::snprintf(buf, sizeof(buf), "%u.%.*u", major, 2, minor);
  std::string result = buf;
  if (build != 0) result += "." + std::to_string(build);
  if (ServicePack != 0) {
    result += " Service Pack " + std::to_string(ServicePack >> 8);
    // The low byte is the service pack's minor number, shown only when present: 0x0601 gives
    // "Service Pack 6.1".
    if ((ServicePack & 0xFF) != 0) result += "." + std::to_string(ServicePack & 0xFF);
  }
  return result;
}

bool ParseVersionRequirement(const std::string& Text, TVersionRequirement& Result) {
  const size_t comma = Text.find(',');
  if (comma == std::string::npos) return false;
  auto win = ParseVersionPart(Trim(Text.substr(0, comma)));
  auto nt = ParseVersionPart(Trim(Text.substr(comma + 1)));
  // A service pack is accepted only in the NT half. Result is not touched before both halves have
  // parsed, so a false return leaves it as it was.
  if (!win || !nt || win->HasServicePack) return false;
  Result.Win9xPart = win->Version;
  Result.WinNTPart = nt->Version;
  Result.WinNTServicePack = nt->ServicePack;
  return true;
}

int ScriptInstallOnThisVersion(const std::string& MinText, const std::string& OnlyBelowText,
                               const TOSVersionInfo& OS) {
  constexpr int Invalid = 4;
  TVersionRequirement minVersion, onlyBelow;
  if (!ParseVersionRequirement(MinText, minVersion) ||
      !ParseVersionRequirement(OnlyBelowText, onlyBelow))
    return Invalid;
  // A minimum other than 0 must be at least 4.0 for Win9x and, in the next test, 3.51 for NT (0x33
  // is 51). The upper limits are not restricted this way.
  if (minVersion.Win9xPart != 0 && minVersion.Win9xPart < 0x04000000u) return Invalid;
  if (minVersion.WinNTPart != 0 && minVersion.WinNTPart < 0x03330000u) return Invalid;
  return InstallOnThisVersion(minVersion, onlyBelow, OS);
}

uint16_t ServicePackFromText(const char* Text) {
  const char* p = Text;
  while (*p && !IsDigit(*p)) ++p;
  uint32_t n = 0;  // saturates: the major part is one byte
  // Stops at the first character that is not a digit, so "Service Pack 6a" gives 0x0600, and a
  // text without digits gives 0. Text must be null-terminated.
  for (; IsDigit(*p); ++p) n = std::min<uint32_t>(n * 10 + static_cast<uint32_t>(*p - '0'), 255);
  return static_cast<uint16_t>(n << 8);
}

}  // namespace cw
