#include "wizard/win/ProgressGauge.h"

#include <cstdio>
#include <limits>

#include "base/Exceptions.h"

namespace cw {

namespace {

constexpr int64_t Int32Max = std::numeric_limits<int32_t>::max();

// MulDiv of non-negative values, rounded to the nearest integer.
int64_t MulDivRounded(int64_t A, int64_t B, int64_t C) { return (A * B + C / 2) / C; }

// Progress - Min and Max - Min as the 32-bit arithmetic of the gauge allows them; false when
// either does not fit, so the percentage cannot be computed.
bool Offsets(int32_t Min, int32_t Max, int32_t Progress, int64_t& Done, int64_t& Range) {
  Done = int64_t(Progress) - Min;
  Range = int64_t(Max) - Min;
  return Done <= Int32Max && Range <= Int32Max;
}

[[noreturn]] void RaiseOutOfRange(int64_t Low, int64_t High) {
  char text[80];
  std::snprintf(text, sizeof text, "Value must be between %lld and %lld", static_cast<long long>(Low),
                static_cast<long long>(High));
  throw Exception(text);
}

}  // namespace

TNewGauge::TNewGauge(TWinContainer* Parent, const TNewGaugeArgs& Args) {
  CreateWindowHandle(Parent, Args, RegisterControlClass("TNewGauge", 0), 0, 0);
}

std::string TNewGauge::PercentText(int32_t Min, int32_t Max, int32_t Progress) {
  if (Min == Max) return "0 %";
  int64_t done, range;
  if (!Offsets(Min, Max, Progress, done, range)) return "?";
  return std::to_string(MulDivRounded(done, 100, range)) + " %";
}

int TNewGauge::SplitPosition(int InnerWidth, int32_t Min, int32_t Max, int32_t Progress) {
  int64_t done, range;
  if (Min == Max || !Offsets(Min, Max, Progress, done, range)) return 0;
  return static_cast<int>(MulDivRounded(InnerWidth, done, range));
}

void TNewGauge::SetMinValue(int32_t Value) {
  if (Value == Min) return;
  if (Value > Max) RaiseOutOfRange(-Int32Max, int64_t(Max) - 1);
  Min = Value;
  if (Value > Pos) Pos = Value;
  Invalidate();
}

void TNewGauge::SetMaxValue(int32_t Value) {
  if (Value == Max) return;
  if (Value < Min) RaiseOutOfRange(int64_t(Min) + 1, Int32Max);
  Max = Value;
  if (Value < Pos) Pos = Value;
  Invalidate();
}

void TNewGauge::SetProgress(int32_t Value) {
  Value = Value < Min ? Min : Value > Max ? Max : Value;
  if (Value == Pos) return;
  Pos = Value;
  Invalidate();
}

void TNewGauge::SetShowText(bool Value) {
  if (Value == TextShown) return;
  TextShown = Value;
  Invalidate();
}

void TNewGauge::SetForeColor(TColor Value) {
  if (Value == Fore) return;
  Fore = Value;
  Invalidate();
}

void TNewGauge::SetBackgroundColor1(TColor Value) {
  if (Value == Back) return;
  Back = Value;
  Invalidate();
}

void TNewGauge::PaintTo(HDC DC, int Width, int Height) const {
  RECT frame{0, 0, Width, Height};
  DrawEdge(DC, &frame, EDGE_SUNKEN, BF_RECT);
  const int w = Width - 4, h = Height - 4;
  if (w < 1 || h < 1) return;

  const std::string text = PercentText(Min, Max, Pos);
  const int split = SplitPosition(w, Min, Max, Pos);
  TMemoryDC memory(DC);
  TBitmapHandle bitmap(CreateCompatibleBitmap(DC, w, h));
  TSelectObject selectBitmap(memory.Get(), bitmap.Get());
  TSelectObject selectFont(memory.Get(), FontHandle());
  SetBkMode(memory.Get(), TRANSPARENT);

  // Each part is filled in one colour and carries the text in the other, clipped to the part,
  // so the centred text changes colour exactly at the split.
  auto drawPart = [&](const RECT& part, TColor fill, TColor ink) {
    TBrushHandle brush(CreateSolidBrush(ColorToRGB(fill)));
    FillRect(memory.Get(), &part, brush.Get());
    if (!TextShown) return;
    SaveDC(memory.Get());
    IntersectClipRect(memory.Get(), part.left, part.top, part.right, part.bottom);
    SetTextColor(memory.Get(), ColorToRGB(ink));
    RECT whole{0, 0, w, h};
    DrawTextA(memory.Get(), text.c_str(), static_cast<int>(text.size()), &whole,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
    RestoreDC(memory.Get(), -1);
  };
  drawPart(RECT{0, 0, split, h}, Fore, Back);
  drawPart(RECT{split, 0, w, h}, Back, Fore);
  BitBlt(DC, 2, 2, w, h, memory.Get(), 0, 0, SRCCOPY);
}

LRESULT TNewGauge::WndProc(UINT Msg, WPARAM WParam, LPARAM LParam) {
  switch (Msg) {
    case WM_ERASEBKGND:
      return 1;  // opaque: the paint covers everything
    case WM_PAINT: {
      TPaintDC dc(Handle());
      RECT r;
      GetClientRect(Handle(), &r);
      PaintTo(dc.Get(), r.right, r.bottom);
      return 0;
    }
  }
  return TControl::WndProc(Msg, WParam, LParam);
}

}  // namespace cw
