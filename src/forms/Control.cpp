#include "forms/Control.h"

#include <algorithm>
#include <set>

#include "base/Exceptions.h"
#include "forms/Application.h"
#include "forms/Form.h"

namespace cw {

namespace {

// The property that ties a window to its control, and the one the test kit reads the component
// name from (a global atom holding the name).
const char* const ControlProp = "CwControl";
const char* const NameProp = "CwName";

// Ids rise by one from 100, so no two controls share one. The WM_MEASUREITEM handling depends on
// this, as it finds the child by id alone.
int NextControlId() {
  static int id = 100;  // above IDOK, IDCANCEL and the other standard dialog ids
  return id++;
}

}  // namespace

TControl* ControlFromHandle(HWND Window) {
  return Window ? static_cast<TControl*>(GetPropA(Window, ControlProp)) : nullptr;
}

LRESULT CALLBACK ControlWindowProc(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam) {
  TControl* control = nullptr;
  if (Msg == WM_NCCREATE) {
    // For classes registered here CreateWindowHandle passes the control as the creation parameter.
    // Linking it at WM_NCCREATE lets the following creation messages, such as WM_CREATE, reach
    // WndProc already.
    control = static_cast<TControl*>(reinterpret_cast<CREATESTRUCTA*>(LParam)->lpCreateParams);
    control->H = Window;
    SetPropA(Window, ControlProp, control);
  } else {
    control = ControlFromHandle(Window);
  }
  if (!control) return DefWindowProcA(Window, Msg, WParam, LParam);
  if (Msg == WM_NCDESTROY) {  // destroyed from outside (with its parent or owner)
    // Detach clears ClassWindowProc, so it is saved first; the class's own procedure still needs
    // this last message to release its data.
    const WNDPROC classProc = control->ClassWindowProc;
    control->Detach();
    return classProc ? CallWindowProcA(classProc, Window, Msg, WParam, LParam)
                     : DefWindowProcA(Window, Msg, WParam, LParam);
  }
  // An exception must not unwind through the system's frames: it ends here, shown.
  try {
    return control->WndProc(Msg, WParam, LParam);
  } catch (...) {
    Application.HandleException(std::current_exception());
    return 0;
  }
}

const char* RegisterControlClass(const char* ClassName, UINT ClassStyle) {
  static std::set<std::string> registered;
  // Only the first call for a name registers it; a different ClassStyle in a later call has no
  // effect.
  if (registered.insert(ClassName).second) {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.style = ClassStyle;
    wc.lpfnWndProc = ControlWindowProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    wc.lpszClassName = ClassName;
    RegisterClassExA(&wc);
  }
  return ClassName;
}

// ---- TControl ----

TControl::~TControl() {
  HWND h = H;
  // Detaching first cuts the link, so the messages that DestroyWindow sends cannot reach an object
  // that is being destroyed. If the window is already gone, H is null and both steps are skipped.
  Detach();
  if (h) DestroyWindow(h);
}

void TControl::Detach() {
  if (!H) return;
  if (ClassWindowProc) {
    // Once the property is gone ControlWindowProc could no longer find the class procedure, so the
    // window gets it back directly.
    SetWindowLongPtrA(H, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ClassWindowProc));
    ClassWindowProc = nullptr;
  }
  RemovePropA(H, ControlProp);
  RemovePropA(H, NameProp);
  if (NameAtom) GlobalDeleteAtom(NameAtom);
  NameAtom = 0;
  H = nullptr;
}

TForm* TControl::Form() const { return ParentControl ? ParentControl->Form() : nullptr; }

void TControl::CreateWindowHandle(TWinContainer* Parent, const TControlArgs& Args,
                                  const char* ClassName, DWORD Style, DWORD ExStyle, HWND Owner) {
  ParentControl = Parent;
  ControlName = Args.Name;
  RECT r{Args.Bounds.Left, Args.Bounds.Top, Args.Bounds.Left + Args.Bounds.Width,
         Args.Bounds.Top + Args.Bounds.Height};
  HWND parentWindow = Owner;
  HMENU id = nullptr;
  if (Parent) {
    const TForm* form = Parent->Form();
    r = form ? form->ScaledRect(Args.Bounds) : r;
    parentWindow = Parent->Handle();
    Style |= WS_CHILD | WS_CLIPSIBLINGS;
    id = reinterpret_cast<HMENU>(static_cast<intptr_t>(NextControlId()));
  }
  if (Args.Visible) Style |= WS_VISIBLE;
  if (!Args.Enabled) Style |= WS_DISABLED;
  MakeWindow(ClassName, Style, ExStyle, r, parentWindow, id, Args.Text);
}

void TControl::RecreateWindowHandle(const char* ClassName, DWORD Style, DWORD ExStyle) {
  const RECT r = BoundsRect();
  const HWND parentWindow = GetParent(H);
  const HMENU id = reinterpret_cast<HMENU>(static_cast<intptr_t>(GetDlgCtrlID(H)));
  Style |= WS_CHILD | WS_CLIPSIBLINGS | (Visible() ? WS_VISIBLE : 0) | (Enabled() ? 0 : WS_DISABLED);
  const HWND before = GetWindow(H, GW_HWNDPREV);  // the tab order follows the window order
  const HWND old = H;
  Detach();
  DestroyWindow(old);
  MakeWindow(ClassName, Style, ExStyle, r, parentWindow, id, "");
  SetWindowPos(H, before ? before : HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TControl::MakeWindow(const char* ClassName, DWORD Style, DWORD ExStyle, const RECT& R, HWND ParentWindow,
                          HMENU Id, const std::string& Text) {
  WNDCLASSA wc{};
  OwnWindowClass = GetClassInfoA(GetModuleHandleA(nullptr), ClassName, &wc) &&
                   wc.lpfnWndProc == ControlWindowProc;
  HWND h = CreateWindowExA(ExStyle, ClassName, Text.c_str(), Style, R.left, R.top, R.right - R.left,
                           R.bottom - R.top, ParentWindow, Id, GetModuleHandleA(nullptr), OwnWindowClass ? this : nullptr);
  if (!h) throw Exception("CreateWindowEx failed for " + ControlName + ": " + std::to_string(GetLastError()));
  H = h;
  SetPropA(H, ControlProp, this);
  if (!ControlName.empty()) {
    NameAtom = GlobalAddAtomA(ControlName.c_str());
    SetPropA(H, NameProp, reinterpret_cast<HANDLE>(static_cast<uintptr_t>(NameAtom)));
  }
  ApplyFont();
}

LRESULT TControl::WndProc(UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (ClassWindowProc) return CallWindowProcA(ClassWindowProc, H, Msg, WParam, LParam);
  return DefWindowProcA(H, Msg, WParam, LParam);
}

void TControl::SubclassWindow() {
  // Swapping twice would store ControlWindowProc as the class procedure, and the default path of
  // WndProc would then call itself without end.
  if (OwnWindowClass || ClassWindowProc) return;
  ClassWindowProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(H, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ControlWindowProc)));
}

RECT TControl::BoundsRect() const {
  RECT r{};
  GetWindowRect(H, &r);
  // The rectangle is converted as two points, from screen to the parent's client area. A control
  // without a parent keeps screen coordinates.
  if (ParentControl) MapWindowPoints(HWND_DESKTOP, ParentControl->Handle(), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

int TControl::Width() const {
  RECT r = BoundsRect();
  return r.right - r.left;
}

int TControl::Height() const {
  RECT r = BoundsRect();
  return r.bottom - r.top;
}

void TControl::SetBounds(int Left, int Top, int Width, int Height) {
  // Negative sizes become 0, so callers may subtract without checking.
  SetWindowPos(H, nullptr, Left, Top, std::max(Width, 0), std::max(Height, 0),
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void TControl::SetTop(int Top) { SetBounds(Left(), Top, Width(), Height()); }
void TControl::SetLeft(int Left) { SetBounds(Left, Top(), Width(), Height()); }
void TControl::SetWidth(int Width) { SetBounds(Left(), Top(), Width, Height()); }
void TControl::SetHeight(int Height) { SetBounds(Left(), Top(), Width(), Height); }

void TControl::IncTopDecHeight(int Delta) {
  // The bottom edge stays in place: top 10 and height 50 with Delta 8 become top 18 and height 42,
  // both ending at 60.
  SetBounds(Left(), Top() + Delta, Width(), Height() - Delta);
}

// This reads the window's own style bit, so a control on a hidden parent can still be visible
// here. CanFocus uses IsWindowVisible, which takes the parents into account.
bool TControl::Visible() const { return (GetWindowLongA(H, GWL_STYLE) & WS_VISIBLE) != 0; }

void TControl::SetVisible(bool Visible) {
  // A child appears without taking the activation; a top-level form is activated.
  const int show = Visible ? (ParentControl ? SW_SHOWNA : SW_SHOW) : SW_HIDE;
  if (Visible != this->Visible()) ShowWindow(H, show);
  if (Visible && !ParentControl) Application.NoteFormShown();
}

bool TControl::Enabled() const { return IsWindowEnabled(H) != FALSE; }
void TControl::SetEnabled(bool Enabled) { EnableWindow(H, Enabled); }

std::string TControl::Text() const {
  int n = GetWindowTextLengthA(H);
  // One extra byte holds the terminating null that GetWindowTextA writes; the resize below cuts it
  // off and trusts the count actually copied.
  std::string s(static_cast<size_t>(n) + 1, '\0');
  n = GetWindowTextA(H, s.data(), n + 1);
  s.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return s;
}

void TControl::SetText(const std::string& Text) {
  SetWindowTextA(H, Text.c_str());
  OnTextChanged();
}

void TControl::SetFocus() { ::SetFocus(H); }
bool TControl::Focused() const { return GetFocus() == H; }

bool TControl::CanFocus() const {
  if (!IsWindowVisible(H)) return false;
  // The walk goes up through child windows and ends after the first top-level one, so a disabled
  // form counts but its owner does not.
  for (HWND w = H; w; w = (GetWindowLongA(w, GWL_STYLE) & WS_CHILD) ? GetParent(w) : nullptr)
    if (!IsWindowEnabled(w)) return false;
  return true;
}

void TControl::Invalidate() {
  RedrawWindow(H, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void TControl::Repaint() {
  RedrawWindow(H, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

TColor TControl::Color() const {
  if (OwnColor) return *OwnColor;
  return ParentControl ? ParentControl->Color() : clBtnFace;
}

void TControl::SetColor(TColor Color) {
  OwnColor = Color;
  Invalidate();
}

void TControl::ClearColor() {
  OwnColor.reset();
  Invalidate();
}

HBRUSH TControl::ColorBrush() {
  const TColor c = Color();
  // The colour may be inherited, so a parent's change shows up only here: the cached brush is
  // rebuilt when the effective colour differs from the one it was made for.
  if (!Brush || BrushColor != c) {
    Brush.Reset(CreateSolidBrush(ColorToRGB(c)));
    BrushColor = c;
  }
  return Brush.Get();
}

HBRUSH TControl::OnCtlColor(HDC DC) {
  SetTextColor(DC, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(DC, ColorToRGB(Color()));
  // The brush remains the control's property; Windows only paints with it and does not delete it.
  return ColorBrush();
}

const TFontSpec& TControl::FontSpec() const {
  static const TFontSpec standard;
  if (OwnFontSpec) return *OwnFontSpec;
  return ParentControl ? ParentControl->FontSpec() : standard;
}

HFONT TControl::FontHandle() const {
  if (OwnFont) return OwnFont.Get();
  return ParentControl ? ParentControl->FontHandle()
                       : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

void TControl::ApplyFont() {
  if (H) SendMessageA(H, WM_SETFONT, reinterpret_cast<WPARAM>(FontHandle()), TRUE);
  OnFontChanged();
}

// Every control below without its own font is sent its effective font again. One inside a
// container that has its own font therefore just receives that container's font once more.
void TControl::SetFont(const TFontSpec& Desc) {
  OwnFontSpec = Desc;
  OwnFont = CreateFontFromSpec(Desc);
  ApplyFont();
  // Controls below that have no font of their own follow this one.
  if (auto* container = dynamic_cast<TWinContainer*>(this))
    container->ForEachControl([](TControl& c) {
      if (!c.OwnFontSpec) c.ApplyFont();
    });
}

void TControl::SetBold(bool Bold) {
  // The copy may come from a parent. After SetFont the control has a font of its own and no longer
  // follows the parent's.
  TFontSpec desc = FontSpec();
  desc.Bold = Bold;
  SetFont(desc);
}

// ---- TWinContainer ----

TWinContainer::~TWinContainer() { DestroyChildren(); }

void TWinContainer::DestroyChildren() {
  while (!Children.empty()) Children.pop_back();  // newest first
}

// Erasing the entry destroys the control and its window, so Child is invalid afterwards. A pointer
// that is not a direct child is ignored.
void TWinContainer::Remove(TControl* Child) {
  auto it = std::find_if(Children.begin(), Children.end(),
                         [Child](const auto& c) { return c.get() == Child; });
  if (it != Children.end()) Children.erase(it);
}

LRESULT TWinContainer::WndProc(UINT Msg, WPARAM WParam, LPARAM LParam) {
  switch (Msg) {
    case WM_COMMAND:
      // LParam is the control's window, or zero for a menu or accelerator. The high word of WParam
      // is then the notification code, the low word the command id.
      if (LParam) {
        if (TControl* c = ControlFromHandle(reinterpret_cast<HWND>(LParam))) c->OnCommand(HIWORD(WParam));
      } else {
        OnMenuCommand(LOWORD(WParam));
      }
      return 0;
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(LParam);
      // Used only when the child reports the notification as handled; otherwise the default
      // handling decides.
      LRESULT result = 0;
      if (TControl* c = ControlFromHandle(header->hwndFrom); c && c->OnNotify(*header, result))
        return result;
      break;
    }
    case WM_DRAWITEM: {
      auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(LParam);
      if (TControl* c = ControlFromHandle(item->hwndItem); c && c->OnDrawItem(*item)) return TRUE;
      break;
    }
    case WM_MEASUREITEM: {
      // Sent while the control's window is being made, before it is tied to its control: those
      // early requests get the system's answer and the control sets its item height afterwards.
      auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(LParam);
      // This message carries the control id but no window handle, unlike the others here.
      HWND child = GetDlgItem(Handle(), static_cast<int>(item->CtlID));
      if (TControl* c = ControlFromHandle(child); c && c->OnMeasureItem(*item)) return TRUE;
      break;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
      // LParam is the child's window and WParam its device context; the returned brush fills the
      // child's background.
      if (TControl* c = ControlFromHandle(reinterpret_cast<HWND>(LParam)))
        return reinterpret_cast<LRESULT>(c->OnCtlColor(reinterpret_cast<HDC>(WParam)));
      break;
    case WM_ERASEBKGND: {
      RECT r;
      GetClientRect(Handle(), &r);
      FillRect(reinterpret_cast<HDC>(WParam), &r, ColorBrush());
      // Nonzero tells Windows that the background is done.
      return 1;
    }
  }
  return TControl::WndProc(Msg, WParam, LParam);
}

}  // namespace cw
