#pragma once
// The settings file of an MS-DOS program's shortcut (.pif).
#include <string>

namespace cw {

// Sets the close-on-exit bit of a .pif file; false when the file is too short or cannot be
// opened.
bool ModifyPifFile(const std::string& Filename, bool CloseOnExit);

}  // namespace cw
