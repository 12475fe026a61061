#pragma once
// Fonts known to Windows: the registration that makes a font file a font (WIN.INI's [Fonts],
// which NT maps onto its own registry key; the registry's font key on the Windows 95 family) and
// the font table of the running session. Setup registers and loads; the undo of the uninstall
// log removes the registration again.
#include <string>

#include "install/InstallProgress.h"

namespace cw {

// The value a font file is registered with: its name alone for a file in the fonts directory
// FontsDir, else its full path.
std::string FontValueOf(const std::string& FontsDir, const std::string& Filename);

// Registers the font FontName for the file (FontValue becomes FontValueOf(FontsDir, Filename))
// and, with AddToFontTableNow, loads it into the font table, asking Abort, Retry or Ignore when
// that fails.
void InstallFont(TInstallProgress& Progress, const std::string& FontsDir, const std::string& Filename,
                 const std::string& FontName, bool AddToFontTableNow, std::string& FontValue);

// Removes the registration of FontName; false only when the Windows 95 family's font key cannot
// be opened.
bool DeleteFontRegistration(const std::string& FontName);

// Tells every top-level window that the font table has changed.
void BroadcastFontChange();

}  // namespace cw
