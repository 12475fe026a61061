#pragma once
// Owners for GDI objects and device contexts, so that every paint path releases what it took in
// reverse order, also when an exception passes. Colours in the form library's own notation.
#include <windows.h>

#include <cstdint>
#include <utility>

#include "common/win/Handles.h"

namespace cw {

// A colour as the setup data stores it: an RGB value (red in the low byte), or a system colour
// given as 0x80000000 + the system colour index.
using TColor = uint32_t;
constexpr TColor clSystemColor = 0x80000000;
constexpr TColor clBlack = 0x000000, clWhite = 0xFFFFFF, clNavy = 0x800000;
constexpr TColor clWindow = clSystemColor | COLOR_WINDOW;
constexpr TColor clBtnFace = clSystemColor | COLOR_BTNFACE;
constexpr TColor clWindowText = clSystemColor | COLOR_WINDOWTEXT;

inline COLORREF ColorToRGB(TColor Color) {
  return (Color & clSystemColor) ? GetSysColor(static_cast<int>(Color & 0xFF)) : Color & 0xFFFFFF;
}

// A GDI object (font, brush, pen, bitmap, palette, region), deleted with DeleteObject.
template <typename T>
struct TGdiObjectTraits {
  using Type = T;
  static Type Invalid() { return nullptr; }
  static void Close(Type H) { DeleteObject(H); }
};
template <typename T>
using TGdiObject = TOwnedHandle<TGdiObjectTraits<T>>;

using TFontHandle = TGdiObject<HFONT>;
using TBrushHandle = TGdiObject<HBRUSH>;
using TBitmapHandle = TGdiObject<HBITMAP>;
using TPaletteHandle = TGdiObject<HPALETTE>;
using TRegionHandle = TGdiObject<HRGN>;

// Selects an object into a device context and puts the previous one back at scope exit.
class TSelectObject {
public:
  TSelectObject(HDC DC, HGDIOBJ Object) : DC(DC), Old(SelectObject(DC, Object)) {}
  ~TSelectObject() { SelectObject(DC, Old); }
  TSelectObject(const TSelectObject&) = delete;
  TSelectObject& operator=(const TSelectObject&) = delete;

private:
  HDC DC;
  HGDIOBJ Old;
};

// Selects and realizes a palette (in the foreground unless told otherwise); no-op for none.
class TSelectPalette {
public:
  TSelectPalette(HDC DC, HPALETTE Palette, bool Background = false) : DC(DC) {
    if (Palette) {
      Old = SelectPalette(DC, Palette, Background);
      RealizePalette(DC);
    }
  }
  ~TSelectPalette() {
    if (Old) SelectPalette(DC, Old, TRUE);
  }
  TSelectPalette(const TSelectPalette&) = delete;
  TSelectPalette& operator=(const TSelectPalette&) = delete;

private:
  HDC DC;
  HPALETTE Old = nullptr;
};

// BeginPaint / EndPaint.
class TPaintDC {
public:
  explicit TPaintDC(HWND Window) : Window(Window), DC(BeginPaint(Window, &PS)) {}
  ~TPaintDC() { EndPaint(Window, &PS); }
  TPaintDC(const TPaintDC&) = delete;
  TPaintDC& operator=(const TPaintDC&) = delete;
  HDC Get() const { return DC; }

private:
  HWND Window;
  PAINTSTRUCT PS{};
  HDC DC;
};

// GetDC / ReleaseDC; a null window gives the screen.
class TWindowDC {
public:
  explicit TWindowDC(HWND Window = nullptr) : Window(Window), DC(GetDC(Window)) {}
  ~TWindowDC() {
    if (DC) ReleaseDC(Window, DC);
  }
  TWindowDC(const TWindowDC&) = delete;
  TWindowDC& operator=(const TWindowDC&) = delete;
  HDC Get() const { return DC; }

private:
  HWND Window;
  HDC DC;
};

// A memory device context compatible with another one.
class TMemoryDC {
public:
  explicit TMemoryDC(HDC Compatible) : DC(CreateCompatibleDC(Compatible)) {}
  ~TMemoryDC() {
    if (DC) DeleteDC(DC);
  }
  TMemoryDC(const TMemoryDC&) = delete;
  TMemoryDC& operator=(const TMemoryDC&) = delete;
  HDC Get() const { return DC; }

private:
  HDC DC;
};

}  // namespace cw
