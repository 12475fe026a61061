/*
 * Creates a disabled static label and resizes it whenever its text or font changes.
 */
#include "wizard/win/BeveledLabel.h"

namespace cw {

TBeveledLabel::TBeveledLabel(TWinContainer* Parent, const TControlArgs& Args) {
  CreateWindowHandle(Parent, Args, "STATIC", SS_NOTIFY | SS_NOPREFIX | WS_DISABLED, 0);
  // Above the bevel line it is set into.
  SetWindowPos(Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  AutoSizeToText();
}

void TBeveledLabel::SetText(const std::string& Text) {
  // Must come first, because the measuring reads the text back through Text().
  TControl::SetText(Text);
  AutoSizeToText();
  Repaint();
}

void TBeveledLabel::AutoSizeToText() {
  const std::string text = Text();
  HDC dc = GetDC(nullptr);
  // The screen DC does not come with the label's font, so measuring needs it selected; the old one
  // is restored before the release.
  HGDIOBJ old = SelectObject(dc, FontHandle());
  SIZE size{};
  GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  SetWidth(size.cx + 4 * GetSystemMetrics(SM_CXBORDER));
  SetHeight(size.cy + 4 * GetSystemMetrics(SM_CYBORDER));
}

}  // namespace cw
