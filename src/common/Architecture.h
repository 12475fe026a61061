#pragma once
// The processor architecture a setup installs for (the setting "Architecture") and the install
// mode it gives on the Windows it runs on: an x64 setup on 64-bit Windows installs in 64-bit
// mode (native folders, the registry's 64-bit view, no file system redirection); everything else
// in 32-bit mode, as a 32-bit program.
#include <cstdint>
#include <optional>
#include <string>

#include "setupdata/SetupSettings.h"

namespace cw {

enum class TArchitecture { X86, X64 };

// The registry view and file system a change is made in: the 32-bit ones this 32-bit program
// sees (the only ones on 32-bit Windows: the registry's redirected keys, System32 as SysWOW64),
// or, on 64-bit Windows, the native 64-bit ones.
enum class TView : uint8_t { Bits32, Bits64 };

// The setting's name and its values as cwbuild writes them; a setup without the setting is x86.
constexpr const char* ArchitectureSetting = "Architecture";
const char* ArchitectureName(TArchitecture Architecture);
// The architecture of a name ("x86", "x64"); nothing for any other text.
std::optional<TArchitecture> ArchitectureNamed(const std::string& Name);

// The setup's architecture; nothing when its setting names one this program does not know.
std::optional<TArchitecture> ArchitectureOf(const TSetupSettings& Settings);

// Why the setup cannot run on this Windows: "64-bit Windows" when an x64 setup meets 32-bit
// Windows (the platform it needs), empty when it can run.
std::string ArchitectureRefusal(TArchitecture Architecture, bool IsWin64);

bool Is64BitInstallMode(TArchitecture Architecture, bool IsWin64);

// The view of the installation's changes: the 64-bit one in 64-bit install mode.
inline TView InstallView(bool Is64BitInstallMode) { return Is64BitInstallMode ? TView::Bits64 : TView::Bits32; }

// The view of an entry: the installation's, or with its OtherView flag the other one (an x64
// setup runs only on 64-bit Windows, so OtherView there means the 32-bit view). Nothing when the
// entry needs the 64-bit view on 32-bit Windows.
std::optional<TView> EntryView(bool Is64BitInstallMode, bool OtherView, bool IsWin64);

}  // namespace cw
