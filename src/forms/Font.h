#pragma once
// Fonts of the forms: a small description that makes GDI fonts, the font settings of the setup
// data applied to it (with the fallback rule of common/win/DialogFont.h), and the measuring that
// form scaling is based on.
#include <windows.h>

#include <string>

#include "common/win/DialogFont.h"
#include "forms/Gdi.h"

namespace cw {

struct TFontSpec {
  std::string Name = "MS Sans Serif";
  int Height = -11;  // LOGFONT height: negative = character height in pixels (8 pt at 96 dpi)
  bool Bold = false;
  bool Italic = false;
};

TFontHandle CreateFontFromSpec(const TFontSpec& Desc);

// ApplyFontSetting of common/win/DialogFont.h for a font description.
bool ApplyFontSetting(TFontSpec& Font, const std::string& Name, int Size,
                      const std::string& DefaultName, int DefaultSize);

// Height in pixels of Text drawn in Font.
int TextHeightOf(HFONT Font, const std::string& Text = "0");

}  // namespace cw
