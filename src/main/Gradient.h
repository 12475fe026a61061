#pragma once
// The background window's colour gradient: 64 colours between the two background colours and
// the bands they fill.
#include <windows.h>

namespace cw {

constexpr int GradientSteps = 64;

// Colour I (0..63) from C1 to C2: for every channel C1 + (C2 - C1) * I div 63, the division
// truncating toward zero.
COLORREF BlendColor(COLORREF C1, COLORREF C2, int I);

// The part of Client that band I covers: rows MulDiv(H, I, 63) to MulDiv(H, I + 1, 63), or the
// same columns when Horizontal. Band 63 starts at the far edge and is never visible.
RECT GradientBand(const RECT& Client, int I, bool Horizontal);

}  // namespace cw
