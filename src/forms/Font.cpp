#include "forms/Font.h"

#include <cstring>

namespace cw {

namespace {
LOGFONTA ToLogFont(const TFontSpec& Spec) {
  LOGFONTA lf{};
  lf.lfHeight = Spec.Height;
  lf.lfWeight = Spec.Bold ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = Spec.Italic ? TRUE : FALSE;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
  lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  lf.lfQuality = DEFAULT_QUALITY;
  lf.lfPitchAndFamily = DEFAULT_PITCH;
  std::strncpy(lf.lfFaceName, Spec.Name.c_str(), LF_FACESIZE - 1);
  return lf;
}
}  // namespace

TFontHandle CreateFontFromSpec(const TFontSpec& Spec) {
  const LOGFONTA lf = ToLogFont(Spec);
  return TFontHandle(CreateFontIndirectA(&lf));
}

int ScreenPixelsPerInch() {
  TWindowDC screen;
  const int ppi = screen.Get() ? GetDeviceCaps(screen.Get(), LOGPIXELSY) : 96;
  return ppi > 0 ? ppi : 96;
}

bool ApplyFontSetting(TFontSpec& Font, const std::string& Name, int Size,
                      const std::string& DefaultName, int DefaultSize) {
  LOGFONTA lf = ToLogFont(Font);
  const bool installed = ApplyFontSetting(lf, Name, Size, DefaultName, DefaultSize);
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
