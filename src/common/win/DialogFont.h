#pragma once
// Font choices of the forms: whether a face is installed and the fallback rule for the fonts
// that the setup data names.
#include <windows.h>

#include <string>

namespace cw {

// Some installed font has this face name.
bool IsFontInstalled(const std::string& Name);

// Sets Font's face name and height. When Name is not installed, DefaultName and DefaultSize are
// used instead and the result is false. Size >= 0 is in points; a negative Size is a pixel
// height at 96 dots per inch. Both are scaled to the screen's pixels per inch.
bool ApplyFontSetting(LOGFONTA& Font, std::string Name, int Size, const std::string& DefaultName,
                      int DefaultSize);
// The screen's pixels per inch (96 when it cannot be read).
int ScreenPixelsPerInch();
// The logical height of a font Size (as above) on a screen of PixelsPerInch.
LONG FontHeightFor(int Size, int PixelsPerInch);

// "MS Shell Dlg" when installed, else "MS Sans Serif" (decided once).
const std::string& DefaultDialogFontName();

}  // namespace cw
