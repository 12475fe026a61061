#include "wizard/win/PathLabel.h"

#include "wizard/FolderPaths.h"

namespace cw {

TNewPathLabel::TNewPathLabel(TWinContainer* Parent, const TNewPathLabelArgs& Args)
    : Alignment(Args.Alignment), Transparent(Args.Transparent), WordWrap(Args.WordWrap) {
  CreateWindowHandle(Parent, Args, RegisterControlClass("TNewPathLabel", CS_HREDRAW | CS_VREDRAW), 0, 0);
}

std::string TNewPathLabel::DisplayText() const {
  TWindowDC screen;
  TSelectObject font(screen.Get(), FontHandle());
  auto width = [&screen](const std::string& S) {
    SIZE size{};
    GetTextExtentPoint32A(screen.Get(), S.c_str(), static_cast<int>(S.size()), &size);
    return static_cast<int>(size.cx);
  };
  return FitPathToWidth(Text(), width, Width());
}

void TNewPathLabel::Paint(HDC DC) {
  RECT client;
  GetClientRect(Handle(), &client);
  if (!Transparent) FillRect(DC, &client, ColorBrush());
  TSelectObject font(DC, FontHandle());
  const std::string text = DisplayText();
  UINT flags = DT_EXPANDTABS | DT_NOPREFIX | (WordWrap ? DT_WORDBREAK : 0);
  flags |= Alignment == taRightJustify ? DT_RIGHT : Alignment == taCenter ? DT_CENTER : DT_LEFT;
  SetBkMode(DC, TRANSPARENT);
  auto draw = [&](RECT R, COLORREF Color) {
    SetTextColor(DC, Color);
    DrawTextA(DC, text.c_str(), static_cast<int>(text.size()), &R, flags);
  };
  if (Enabled()) {
    draw(client, GetSysColor(COLOR_WINDOWTEXT));
  } else {
    draw({client.left + 1, client.top + 1, client.right + 1, client.bottom + 1}, GetSysColor(COLOR_BTNHIGHLIGHT));
    draw(client, GetSysColor(COLOR_BTNSHADOW));
  }
}

LRESULT TNewPathLabel::WndProc(UINT Msg, WPARAM WParam, LPARAM LParam) {
  switch (Msg) {
    case WM_PAINT: {
      TPaintDC dc(Handle());
      Paint(dc.Get());
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_ENABLE:
      Invalidate();
      break;
  }
  return TControl::WndProc(Msg, WParam, LParam);
}

}  // namespace cw
