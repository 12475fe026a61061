/*
 * Checks whether a font face is installed and fills in a LOGFONT's name and height from a setting,
 * with a fallback when the face is missing. ApplyFontSetting joins the parts: IsFontInstalled
 * picks the pair of name and size, and FontHeightFor scales the size to the screen.
 */
#include "common/win/DialogFont.h"

#include <algorithm>
#include <cstring>

namespace cw {

namespace {

int CALLBACK NoteFontFound(const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM Found) {
  *reinterpret_cast<bool*>(Found) = true;
  return 0;  // one is enough
}

}  // namespace

int ScreenPixelsPerInch() {
  const HDC screen = GetDC(nullptr);
  const int ppi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen) ReleaseDC(nullptr, screen);
  return ppi > 0 ? ppi : 96;
}

bool IsFontInstalled(const std::string& Name) {
  // LF_FACESIZE counts the terminator, so a longer name could match no face and would overrun
  // lfFaceName in the copy below.
  if (Name.empty() || Name.size() >= LF_FACESIZE) return false;
  LOGFONTA query{};
  query.lfCharSet = DEFAULT_CHARSET;
  std::memcpy(query.lfFaceName, Name.c_str(), Name.size() + 1);
  bool found = false;
  const HDC screen = GetDC(nullptr);
  if (!screen) return false;
  EnumFontFamiliesExA(screen, &query, NoteFontFound, reinterpret_cast<LPARAM>(&found), 0);
  ReleaseDC(nullptr, screen);
  return found;
}

LONG FontHeightFor(int Size, int PixelsPerInch) {
  // Both branches give a negative height, which Windows takes as character height without internal
  // leading. 8 points at 96 per inch give -11 (10.67 rounded); a Size of -11 at 120 per inch gives
  // -14 (13.75 rounded).
  return Size >= 0 ? -MulDiv(Size, PixelsPerInch, 72) : MulDiv(Size, PixelsPerInch, 96);
}

bool ApplyFontSetting(LOGFONTA& Font, std::string Name, int Size, const std::string& DefaultName,
                      int DefaultSize) {
  const bool installed = IsFontInstalled(Name);
  if (!installed) {
    // Name and size change together, as a size chosen for one face need not suit another.
    Name = DefaultName;
    Size = DefaultSize;
  }
  const size_t n = std::min<size_t>(Name.size(), LF_FACESIZE - 1);
  std::memcpy(Font.lfFaceName, Name.data(), n);
  Font.lfFaceName[n] = '\0';
  Font.lfHeight = FontHeightFor(Size, ScreenPixelsPerInch());
  return installed;
}

const std::string& DefaultDialogFontName() {
  static const std::string name =
      IsFontInstalled("MS Shell Dlg") ? "MS Shell Dlg" : "MS Sans Serif";
  return name;
}

}  // namespace cw
