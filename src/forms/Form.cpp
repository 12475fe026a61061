#include "forms/Form.h"

#include <optional>
#include <vector>

#include "forms/Application.h"
#include "forms/StandardControls.h"

namespace cw {

namespace {

// Re-enables the windows a modal form disabled, also when an exception passes.
class TDisabledWindows {
public:
  // Records only windows that are enabled now, so one that an outer modal form has disabled stays
  // disabled when this form ends.
  explicit TDisabledWindows(const TForm* Except) {
    for (HWND w : ProgramFormWindows())
      if (w != Except->Handle() && IsWindowEnabled(w)) {
        EnableWindow(w, FALSE);
        Windows.push_back(w);
      }
  }
  ~TDisabledWindows() {
    for (auto it = Windows.rbegin(); it != Windows.rend(); ++it) EnableWindow(*it, TRUE);
  }
  TDisabledWindows(const TDisabledWindows&) = delete;
  TDisabledWindows& operator=(const TDisabledWindows&) = delete;

private:
  std::vector<HWND> Windows;
};

// Takes the old scale out first, then applies the new one, rounding at each step. From 16/13 to
// 20/13, a 20 goes back to 16 design pixels and becomes 25.
int Rescale(int N, int OldCur, int OldDesign, int Cur, int Design) {
  return MulDiv(MulDiv(N, OldDesign, OldCur), Cur, Design);
}

}  // namespace

TForm::~TForm() {
  Application.RemoveForm(this);
  DestroyChildren();
}

// The boxes count only for bsSingle and bsSizeable, and only with a system menu, since Windows
// shows them only together with WS_SYSMENU.
DWORD TForm::StyleFor(TBorderStyle Style, bool SystemMenu, bool MinimizeBox, bool MaximizeBox) {
  DWORD s = WS_CLIPCHILDREN;
  switch (Style) {
    case bsNone: return s | WS_POPUP;
    case bsSingle: s |= WS_CAPTION | WS_BORDER; break;
    case bsSizeable: s |= WS_CAPTION | WS_THICKFRAME; break;
    case bsDialog: return s | WS_POPUP | WS_CAPTION | WS_DLGFRAME | (SystemMenu ? WS_SYSMENU : 0);
  }
  if (SystemMenu) s |= WS_SYSMENU | (MinimizeBox ? WS_MINIMIZEBOX : 0) | (MaximizeBox ? WS_MAXIMIZEBOX : 0);
  return s;
}

void TForm::CreateForm(const TFormArgs& Args) {
  const char* cls = RegisterControlClass(Args.ClassName.c_str());
  const DWORD style = StyleFor(Args.BorderStyle, Args.SystemMenu, Args.MinimizeBox, Args.MaximizeBox);
  const DWORD exStyle = WS_EX_CONTROLPARENT | (Args.BorderStyle == bsDialog ? WS_EX_DLGMODALFRAME : 0);
  RECT r{0, 0, Args.ClientWidth, Args.ClientHeight};
  // The arguments give the client area. Adding the frame around it makes left and top negative, so
  // the window size is taken as a difference.
  AdjustWindowRectEx(&r, style, FALSE, exStyle);
  TControlArgs control;
  control.Name = Args.Name;
  control.Text = Args.Caption;
  control.Visible = false;
  control.Bounds = {0, 0, r.right - r.left, r.bottom - r.top};
  CreateWindowHandle(nullptr, control, cls, style, exStyle, Args.Owner);
  SetColor(Args.Color);
  TFontSpec font;
  font.Height = FontHeightFor(8, ScreenPixelsPerInch());
  SetFont(font);
  Application.AddForm(this);
}

// The size is scaled by itself, not as the distance between scaled edges, so equal design widths
// stay equal at every position. At 16/13, left 10 and width 10 give 12 and 24, although 20 alone
// scales to 25.
RECT TForm::ScaledRect(const TDesignRect& R) const {
  const int left = Scaled(R.Left), top = Scaled(R.Top);
  return RECT{left, top, left + Scaled(R.Width), top + Scaled(R.Height)};
}

void TForm::SetTextScale(int Cur, int Design) {
  if (Cur <= 0 || Design <= 0) return;
  const int oldCur = CurTextHeight, oldDesign = DesignTextHeight;
  CurTextHeight = Cur;
  DesignTextHeight = Design;
  // Ratios are compared in thousandths: going from 13/13 to 16/16 gives 1000 both times and moves
  // nothing, but the new pair is already stored for later scaling.
  if (MulDiv(1000, Cur, Design) == MulDiv(1000, oldCur, oldDesign)) return;
  auto rescale = [&](int n) { return Rescale(n, oldCur, oldDesign, Cur, Design); };
  ForEachControl([&](TControl& c) {
    RECT r = c.BoundsRect();
    c.SetBounds(rescale(r.left), rescale(r.top), rescale(r.right - r.left), rescale(r.bottom - r.top));
  });
  SetClientSize(rescale(ClientWidth()), rescale(ClientHeight()));
}

int TForm::ClientWidth() const {
  RECT r{};
  GetClientRect(Handle(), &r);
  return r.right;
}

int TForm::ClientHeight() const {
  RECT r{};
  GetClientRect(Handle(), &r);
  return r.bottom;
}

void TForm::SetClientSize(int Width, int Height) {
  RECT r{0, 0, Width, Height};
  AdjustWindowRectEx(&r, GetWindowLongA(Handle(), GWL_STYLE), FALSE, GetWindowLongA(Handle(), GWL_EXSTYLE));
  SetWindowPos(Handle(), nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::SetBorderStyle(TBorderStyle Style, bool MinimizeBox) {
  // Another frame would take its thickness from the client area, so the client size is noted here
  // and set again at the end.
  const int w = ClientWidth(), h = ClientHeight();
  const DWORD oldStyle = GetWindowLongA(Handle(), GWL_STYLE);
  const bool systemMenu = (oldStyle & WS_SYSMENU) != 0;
  // The style is built anew, so the visible bit must be carried over from the old one. The
  // maximize box is always dropped.
  DWORD style = StyleFor(Style, systemMenu, MinimizeBox, false) | (oldStyle & WS_VISIBLE);
  DWORD exStyle = GetWindowLongA(Handle(), GWL_EXSTYLE) & ~WS_EX_DLGMODALFRAME;
  if (Style == bsDialog) exStyle |= WS_EX_DLGMODALFRAME;
  SetWindowLongA(Handle(), GWL_STYLE, style);
  SetWindowLongA(Handle(), GWL_EXSTYLE, exStyle);
  // Windows keeps the old frame after a style change until SWP_FRAMECHANGED makes it calculate the
  // frame again.
  SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  SetClientSize(w, h);
}

void TForm::SetDefaultButton(TButton* Button) {
  if (DefaultBtn && DefaultBtn != Button) DefaultBtn->ShowAsDefault(false);
  DefaultBtn = Button;
  if (DefaultBtn) DefaultBtn->ShowAsDefault(true);
}

void TForm::SetCancelButton(TButton* Button) { CancelBtn = Button; }

void TForm::AppendSystemMenuItem(UINT Command, const std::string& Text) {
  HMENU menu = GetSystemMenu(Handle(), FALSE);
  AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(menu, MF_STRING, Command, Text.c_str());
}

void TForm::SetActiveControl(TControl* Control) {
  if (!Control || !Control->Handle()) return;
  // Stored even while the form is inactive: RestoreFocus picks it up at the next activation.
  SavedFocus = Control->Handle();
  if (GetActiveWindow() == Handle() && Control->CanFocus()) ::SetFocus(SavedFocus);
}

void TForm::BringToFront() {
  SetWindowPos(Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void TForm::Close() {
  // A modal form is only marked here. ShowModal asks CloseQuery for every result, so asking here
  // too would put the question twice.
  if (ModalActive) {
    ModalResult = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction action = caHide;
  OnClose(action);
  if (action == caNone) return;
  if (Application.MainForm() == this)
    Application.Terminate();
  else
    Hide();
}

int TForm::ShowModal() {
  // Held in an optional so that it can be released before the form is hidden; if an exception
  // passes, its destructor enables the windows again.
  std::optional<TDisabledWindows> others(std::in_place, this);
  ModalActive = true;
  ModalResult = mrNone;
  Show();
  BringToFront();
  SetActiveWindow(Handle());
  for (;;) {
    Application.HandleMessage();
    // When the application ends, the loop stops without asking CloseQuery.
    if (Application.Terminated()) {
      ModalResult = mrCancel;
      break;
    }
    // The result may come from a button, from Close or from other code. If CloseQuery refuses, it
    // is reset, or the next message would ask again.
    if (ModalResult != mrNone) {
      if (CloseQuery()) break;
      ModalResult = mrNone;
    }
  }
  ModalActive = false;
  const int result = ModalResult;
  // The owner becomes active again before this form disappears, so the focus goes back to it.
  others.reset();
  Hide();
  return result;
}

void TForm::OnMenuCommand(int Id) {
  TButton* target = Id == IDCANCEL ? CancelBtn : Id == IDOK ? DefaultBtn : nullptr;
  if (target && target->CanFocus()) target->Click();
}

// Answers which button Enter presses: a focused button of this form goes before the default
// button. 0 means none.
LRESULT TForm::DefaultButtonId() const {
  TButton* b = dynamic_cast<TButton*>(ControlFromHandle(GetFocus()));
  if (!b || b->Form() != this) b = DefaultBtn;
  if (!b || !b->CanFocus()) return 0;
  return MAKELONG(GetDlgCtrlID(b->Handle()), DC_HASDEFID);
}

void TForm::FocusNext(HWND From, bool Previous) {
  HWND next = GetNextDlgTabItem(Handle(), From, Previous);
  if (!next) return;
  ::SetFocus(next);
  // Text fields get their whole content selected when the focus moves to them, as in standard
  // dialogs.
  if (SendMessageA(next, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessageA(next, EM_SETSEL, 0, -1);
}

void TForm::TabFrom(HWND From, bool Previous) {
  const bool active = GetActiveWindow() == Handle();
  if (!From || !IsChild(Handle(), From)) From = active ? GetFocus() : SavedFocus;
  if (!active) {
    if (HWND next = GetNextDlgTabItem(Handle(), From && IsChild(Handle(), From) ? From : nullptr, Previous))
      SavedFocus = next;
    return;
  }
  FocusNext(From, Previous);
}

void TForm::RememberFocus() {
  HWND focus = GetFocus();
  if (focus && IsChild(Handle(), focus)) SavedFocus = focus;
}

void TForm::RestoreFocus() {
  // The saved control may have been destroyed, hidden or disabled since it was stored. IsChild
  // also rejects a handle that Windows has since reused for a window elsewhere.
  if (SavedFocus && IsWindow(SavedFocus) && IsChild(Handle(), SavedFocus) &&
      IsWindowVisible(SavedFocus) && IsWindowEnabled(SavedFocus)) {
    ::SetFocus(SavedFocus);
    return;
  }
  // The first control that takes the focus; a form without one keeps it itself, so that it
  // still sees the keys.
  if (GetNextDlgTabItem(Handle(), nullptr, FALSE))
    FocusNext(nullptr, false);
  else
    ::SetFocus(Handle());
}

bool TForm::RealizeOwnPalette(bool Background) {
  HPALETTE palette = GetPalette();
  if (!palette) return false;
  TWindowDC dc(Handle());
  TSelectPalette selected(dc.Get(), palette, Background);
  Invalidate();
  return true;
}

// Tools that check the layout from outside (the test kit) cannot read another program's fonts:
// asked with the registered message "CwControlFont" (WParam: a control of the form, or the form
// itself for its dialog font), the form answers with a global atom "height,weight,italic,face" of
// the font the control draws with, which the asker deletes; 0 for a window that is not one of its
// controls.
LRESULT TForm::ControlFontAtom(HWND Control) const {
  const bool own = Control == Handle();
  if (!own && !IsChild(Handle(), Control)) return 0;
  LOGFONTA font{};
  const auto handle = own ? FontHandle() : reinterpret_cast<HFONT>(SendMessageA(Control, WM_GETFONT, 0, 0));
  if (!GetObjectA(handle ? handle : GetStockObject(SYSTEM_FONT), sizeof font, &font)) return 0;
  const std::string text = std::to_string(font.lfHeight) + "," + std::to_string(font.lfWeight) + "," +
                           std::to_string(font.lfItalic ? 1 : 0) + "," + font.lfFaceName;
  return GlobalAddAtomA(text.c_str());
}

LRESULT TForm::WndProc(UINT Msg, WPARAM WParam, LPARAM LParam) {
  LRESULT result = 0;
  if (OnMessage(Msg, WParam, LParam, result)) return result;
  if (Msg >= 0xC000) {
    static const UINT fontQuery = RegisterWindowMessageA("CwControlFont");
    if (Msg == fontQuery) return ControlFontAtom(reinterpret_cast<HWND>(WParam));
  }
  switch (Msg) {
    case WM_CLOSE:
      Close();
      return 0;
    case WM_NEXTDLGCTL:
      if (LOWORD(LParam))
        ::SetFocus(reinterpret_cast<HWND>(WParam));
      else
        TabFrom(GetFocus(), WParam != 0);
      return 0;
    case DM_GETDEFID:
      return DefaultButtonId();
    case WM_ACTIVATE:
      if (LOWORD(WParam) == WA_INACTIVE)
        RememberFocus();
      else if (!HIWORD(WParam))  // not minimized
        RestoreFocus();
      return 0;
    case WM_SETFOCUS:
      RestoreFocus();
      return 0;
    case WM_QUERYNEWPALETTE:
      return RealizeOwnPalette(false);
    case WM_PALETTECHANGED:
      if (reinterpret_cast<HWND>(WParam) != Handle()) RealizeOwnPalette(true);
      return 0;
  }
  return TWinContainer::WndProc(Msg, WParam, LParam);
}

}  // namespace cw
