#include "common/win/WindowsVersion.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "TestSupport.h"
#include "common/RunState.h"
#include "common/VersionCheck.h"

namespace cw {
namespace {

constexpr const char* ProbeOutputVariable = "CW_VERSION_PROBE_OUT";

// Run in a copy of this program that Wine pretends is an older Windows (see below): writes
// what the detection found.
TEST(WindowsVersionProbe, Write) {
  const std::string out = GetEnv(ProbeOutputVariable);
  if (out.empty()) GTEST_SKIP() << "only run as a probe";
  std::ofstream f(out);
  f << Platform.OnNTPlatform << " " << std::hex << Platform.OSVersion << " " << Platform.OSServicePack << " " << Platform.UsingNewGUI
    << " " << IsAdminLoggedOn();
}

struct TProbeResult {
  int OnNT = -1, NewGUI = -1, Admin = -1;
  unsigned Version = 0, ServicePack = 0;
};

// Copies this program under a new name, tells Wine to report WineVersion to it, and runs the
// probe in it.
TProbeResult ProbeAs(const char* WineVersion) {
  test::TTempDir dir;
  char self[MAX_PATH];
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  const std::string exeName = "cwver_" + test::UniqueSuffix() + ".exe";
  const std::string exe = dir.File(exeName), out = dir.File("probe.txt");
  EXPECT_TRUE(CopyFileA(self, exe.c_str(), FALSE));

  const std::string appKey = "Software\\Wine\\AppDefaults\\" + exeName;
  TRegKey key;
  RegCreateKeyExA(HKEY_CURRENT_USER, appKey.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                  key.Receive(), nullptr);
  RegSetValueExA(key.Get(), "Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(WineVersion),
                 static_cast<DWORD>(strlen(WineVersion) + 1));
  key.Reset();

  SetEnvironmentVariableA(ProbeOutputVariable, out.c_str());
  std::string cmd = "\"" + exe + "\" --gtest_filter=WindowsVersionProbe.Write";
  STARTUPINFOA si{};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi{};
  if (CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
    WaitForSingleObject(pi.hProcess, 60000);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
  }
  SetEnvironmentVariableA(ProbeOutputVariable, nullptr);
  RegDeleteKeyTree(HKEY_CURRENT_USER, appKey);

  TProbeResult r;
  std::ifstream f(out);
  f >> r.OnNT >> std::hex >> r.Version >> r.ServicePack >> r.NewGUI >> r.Admin;
  return r;
}

TEST(WindowsVersion, DetectsTheRunningSystem) {
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof(info);
  ASSERT_TRUE(GetVersionExA(&info));
  EXPECT_EQ(Platform.OnNTPlatform, info.dwPlatformId == VER_PLATFORM_WIN32_NT);
  EXPECT_EQ(Platform.OSVersion >> 24, info.dwMajorVersion);
  EXPECT_EQ((Platform.OSVersion >> 16) & 0xFF, info.dwMinorVersion);
  EXPECT_EQ(Platform.OSVersion & 0xFFFF, info.dwBuildNumber & 0xFFFF);
  EXPECT_TRUE(Platform.UsingNewGUI);
  EXPECT_FALSE(OnWin32sPlatform());
}

// Only Wine can be told to pretend to be another Windows version.
bool RunningUnderWine() {
  return GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
}

TEST(WindowsVersion, OlderSystemsAsWineReportsThem) {
  if (!RunningUnderWine()) GTEST_SKIP() << "needs Wine's per-program versions";
  struct Case {
    const char* WineVersion;
    int OnNT;
    unsigned Version, ServicePack;  // service pack by the extended query, the registry, the text
  } cases[] = {
      {"win98", 0, 0x040A08AE, 0},
      {"win2k", 1, 0x05000893, 0x0400},
      {"nt351", 1, 0x03330421, 0x0500},
      {"winxp", 1, 0x05010A28, 0x0300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.WineVersion);
    const TProbeResult r = ProbeAs(c.WineVersion);
    EXPECT_EQ(r.OnNT, c.OnNT);
    EXPECT_EQ(r.Version, c.Version);
    EXPECT_EQ(r.ServicePack, c.ServicePack);
    EXPECT_EQ(r.NewGUI, c.Version >= 0x04000000 ? 1 : 0);
    EXPECT_EQ(r.Admin, 1);  // not NT: always; NT under Wine: the service manager opens
  }
}

TEST(WindowsVersion, NT4ServicePackComesFromTheRegistry) {
  if (!RunningUnderWine()) GTEST_SKIP() << "needs Wine's per-program versions";
  const TProbeResult r = ProbeAs("nt40");
  EXPECT_EQ(r.OnNT, 1);
  EXPECT_EQ(r.Version, 0x04000565u);
  // The number that NT 4.0 keeps in the registry.
  TRegKey key;
  DWORD value = 0, size = sizeof(value), type = 0;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Control\\Windows", 0,
                    KEY_QUERY_VALUE, key.Receive()) == ERROR_SUCCESS &&
      RegQueryValueExA(key.Get(), "CSDVersion", nullptr, &type, reinterpret_cast<BYTE*>(&value),
                       &size) == ERROR_SUCCESS &&
      type == REG_DWORD)
    EXPECT_EQ(r.ServicePack, value & 0xFFFF);
  else
    EXPECT_EQ(r.ServicePack, 0u);
}

}  // namespace
}  // namespace cw
