#pragma once
// TNewGauge: the progress bar of the Installing page. A sunken frame around a bar filled up to
// the progress in ForeColor, the rest in BackgroundColor1, and the percentage centred over both
// in the opposite colour of each part.
#include <cstdint>
#include <string>

#include "forms/Control.h"

namespace cw {

struct TNewGaugeArgs : TControlArgs {
  TNewGaugeArgs() { Bounds = {0, 0, 100, 100}; }
};

class TNewGauge : public TControl {
public:
  TNewGauge(TWinContainer* Parent, const TNewGaugeArgs& Args);

  int32_t MinValue() const { return Min; }
  int32_t MaxValue() const { return Max; }
  int32_t Progress() const { return Pos; }
  bool ShowText() const { return TextShown; }
  TColor ForeColor() const { return Fore; }
  TColor BackgroundColor1() const { return Back; }

  // A minimum above the maximum (or a maximum below the minimum) raises Exception with
  // "Value must be between %d and %d"; the progress follows into the new range.
  void SetMinValue(int32_t Value);
  void SetMaxValue(int32_t Value);
  void SetProgress(int32_t Value);  // clamped to MinValue..MaxValue
  void SetShowText(bool Value);
  void SetForeColor(TColor Value);
  void SetBackgroundColor1(TColor Value);

  // The text and the split position the gauge draws for these values ("?" / 0 when the
  // percentage cannot be computed).
  static std::string PercentText(int32_t Min, int32_t Max, int32_t Progress);
  static int SplitPosition(int InnerWidth, int32_t Min, int32_t Max, int32_t Progress);

  // Draws the whole gauge into DC at (0, 0) with the given size.
  void PaintTo(HDC DC, int Width, int Height) const;

protected:
  LRESULT WndProc(UINT Msg, WPARAM WParam, LPARAM LParam) override;

private:
  int32_t Min = 0, Max = 100, Pos = 0;
  bool TextShown = true;
  TColor Fore = clNavy, Back = clWhite;
};

}  // namespace cw
