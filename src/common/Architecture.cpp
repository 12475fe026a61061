/*
 * Turns the architecture setting and the kind of Windows into an install mode, and that mode into
 * the registry and file view of each entry. A missing setting means x86, while an unknown name
 * gives nothing, so callers must tell the two apart.
 */
#include "common/Architecture.h"

namespace cw {

const char* ArchitectureName(TArchitecture Architecture) { return Architecture == TArchitecture::X64 ? "x64" : "x86"; }

std::optional<TArchitecture> ArchitectureNamed(const std::string& Name) {
  for (TArchitecture a : {TArchitecture::X86, TArchitecture::X64})
    if (Name == ArchitectureName(a)) return a;
  return std::nullopt;
}

std::optional<TArchitecture> ArchitectureOf(const TSetupSettings& Settings) {
  const std::optional<std::string> name = Settings.Find(ArchitectureSetting);
  return name ? ArchitectureNamed(*name) : TArchitecture::X86;
}

std::string ArchitectureRefusal(TArchitecture Architecture, bool IsWin64) {
  return Architecture == TArchitecture::X64 && !IsWin64 ? "64-bit Windows" : "";
}

bool Is64BitInstallMode(TArchitecture Architecture, bool IsWin64) {
  return Architecture == TArchitecture::X64 && IsWin64;
}

// Without the flag both modes always have a view. In 32-bit mode the flag asks for 64 bits, which
// needs 64-bit Windows.
std::optional<TView> EntryView(bool Is64BitInstallMode, bool OtherView, bool IsWin64) {
  if (!OtherView) return InstallView(Is64BitInstallMode);
  if (Is64BitInstallMode) return TView::Bits32;
  if (!IsWin64) return std::nullopt;
  return TView::Bits64;
}

}  // namespace cw
