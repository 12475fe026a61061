/*
 * Computes a gradient in integer steps; each band ends exactly where the next begins, since both
 * edges come from the same formula.
 */
#include "main/Gradient.h"

namespace cw {

COLORREF BlendColor(COLORREF C1, COLORREF C2, int I) {
  // For a channel going from 0 to 255, step 32 gives 255 * 32 / 63 = 129.
  auto channel = [I](int a, int b) { return a + (b - a) * I / (GradientSteps - 1); };
  return RGB(channel(GetRValue(C1), GetRValue(C2)), channel(GetGValue(C1), GetGValue(C2)),
             channel(GetBValue(C1), GetBValue(C2)));
}

RECT GradientBand(const RECT& Client, int I, bool Horizontal) {
  const int last = GradientSteps - 1;
  RECT r = Client;
  if (Horizontal) {
    const int w = Client.right - Client.left;
    r.left = Client.left + MulDiv(w, I, last);
    r.right = Client.left + MulDiv(w, I + 1, last);
  } else {
    const int h = Client.bottom - Client.top;
    r.top = Client.top + MulDiv(h, I, last);
    r.bottom = Client.top + MulDiv(h, I + 1, last);
  }
  return r;
}

}  // namespace cw
