/*
 * Turns a font description into a GDI font by way of a LOGFONT, which is also the form in which
 * the font settings are applied before the result is copied back.
 */
#include "forms/Font.h"

#include <cstring>

namespace cw {

namespace {
LOGFONTA ToLogFont(const TFontSpec& Desc) {
  LOGFONTA lf{};
  lf.lfHeight = Desc.Height;
  lf.lfWeight = Desc.Bold ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = Desc.Italic ? TRUE : FALSE;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
  lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  lf.lfQuality = DEFAULT_QUALITY;
  lf.lfPitchAndFamily = DEFAULT_PITCH;
  // Copies at most 31 characters; the zeroed struct supplies the terminator that strncpy leaves
  // out for a longer name.
  std::strncpy(lf.lfFaceName, Desc.Name.c_str(), LF_FACESIZE - 1);
  return lf;
}
}  // namespace

TFontHandle CreateFontFromSpec(const TFontSpec& Desc) {
  const LOGFONTA lf = ToLogFont(Desc);
  return TFontHandle(CreateFontIndirectA(&lf));
}

bool ApplyFontSetting(TFontSpec& Font, const std::string& Name, int Size,
                      const std::string& DefaultName, int DefaultSize) {
  LOGFONTA lf = ToLogFont(Font);
  const bool installed = ApplyFontSetting(lf, Name, Size, DefaultName, DefaultSize);
  // Only name and height are taken back, so Bold and Italic keep their values.
  Font.Name = lf.lfFaceName;
  Font.Height = lf.lfHeight;
  return installed;
}

int TextHeightOf(HFONT Font, const std::string& Text) {
  TWindowDC screen;
  TSelectObject font(screen.Get(), Font);
  SIZE size{};
  GetTextExtentPoint32A(screen.Get(), Text.c_str(), static_cast<int>(Text.size()), &size);
  return size.cy;
}

}  // namespace cw
