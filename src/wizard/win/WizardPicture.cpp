/*
 * Paints one of the two wizard bitmaps held in SetupData, straight from its file bytes: back
 * colour first, then the pixels centred on it. The clip set for this is undone at the end, so it
 * does not stay on the caller's DC.
 */
#include "wizard/win/WizardPicture.h"

#include <algorithm>

#include "common/RunState.h"
#include "forms/Gdi.h"
#include "setupdata/BitmapFile.h"

namespace cw {

void PaintWizardPicture(HDC DC, const RECT& Client, TWizardPictureKind Kind) {
  const bool large = Kind == wpkLarge;
  const std::vector<uint8_t>& file = large ? SetupData.WizardBitmap : SetupData.WizardSmallBitmap;
  const int32_t back = large ? SetupData.InstallHeader.WizardBitmapBackColor
                             : SetupData.InstallHeader.WizardSmallBitmapBackColor;
  RECT r = Client;
  if (large) {
    // A thin line in the face colour separates the picture from the page's text.
    TBrushHandle face(CreateSolidBrush(GetSysColor(COLOR_BTNFACE)));
    RECT line{r.right - 1, r.top, r.right, r.bottom};
    FillRect(DC, &line, face.Get());
    --r.right;
  }
  const int saved = SaveDC(DC);
  IntersectClipRect(DC, r.left, r.top, r.right, r.bottom);
  TBrushHandle brush(CreateSolidBrush(ColorToRGB(static_cast<TColor>(back))));
  FillRect(DC, &r, brush.Get());
  TBitmapFileInfo info;
  if (!file.empty() && ReadBitmapFileInfo(file, info)) {
    // A negative height marks a bitmap stored top row first; only its size counts here.
    const int w = info.Width, h = info.Height < 0 ? -info.Height : info.Height;
    // The offset never goes below 0: in a 200 pixel box a 160 pixel picture starts at 20, a 240
    // pixel one at 0.
    const int x = r.left + std::max(0, static_cast<int>((r.right - r.left - w) / 2));
    const int y = r.top + std::max(0, static_cast<int>((r.bottom - r.top - h) / 2));
    const auto* bmi = reinterpret_cast<const BITMAPINFO*>(file.data() + info.InfoOffset);
    SetDIBitsToDevice(DC, x, y, static_cast<DWORD>(w), static_cast<DWORD>(h), 0, 0, 0,
                      static_cast<UINT>(h), file.data() + info.BitsOffset, bmi, DIB_RGB_COLORS);
  }
  RestoreDC(DC, saved);
}

}  // namespace cw
