#include "Controls.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "WindowWatch.h"

namespace testkit {

namespace {

BOOL CALLBACK CollectChild(HWND Window, LPARAM Param) {
  reinterpret_cast<std::vector<HWND>*>(Param)->push_back(Window);
  return TRUE;
}

std::vector<HWND> Descendants(HWND Window) {
  std::vector<HWND> all;
  EnumChildWindows(Window, CollectChild, reinterpret_cast<LPARAM>(&all));
  return all;
}

std::string Lower(std::string s) {
  CharLowerBuffA(s.data(), static_cast<DWORD>(s.size()));
  return s;
}

bool IsCheckable(HWND Control) {
  if (Lower(ClassOf(Control)) != "button") return false;
  const LONG type = GetWindowLongA(Control, GWL_STYLE) & BS_TYPEMASK;
  return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON ||
         type == BS_AUTORADIOBUTTON || type == BS_3STATE || type == BS_AUTO3STATE;
}

const char* Bool(bool B) { return B ? "true" : "false"; }

std::string RectJson(const RECT& R) {
  return "[" + std::to_string(R.left) + "," + std::to_string(R.top) + "," + std::to_string(R.right) + "," +
         std::to_string(R.bottom) + "]";
}

// The window's client area in screen coordinates.
RECT ScreenClientRect(HWND Window) {
  RECT r{};
  GetClientRect(Window, &r);
  MapWindowPoints(Window, nullptr, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// The font the control draws with. Another program's font cannot be read directly, so its form
// is asked (the form layer answers "CwControlFont" with an atom "height,weight,italic,face").
bool ControlFont(HWND Control, LOGFONTA& Font) {
  static const UINT query = RegisterWindowMessageA("CwControlFont");
  DWORD_PTR atom = 0;
  if (!SendMessageTimeoutA(GetAncestor(Control, GA_ROOT), query, reinterpret_cast<WPARAM>(Control), 0,
                           SMTO_ABORTIFHUNG, 2000, &atom) || !atom)
    return false;
  char text[256] = {};
  const UINT length = GlobalGetAtomNameA(static_cast<ATOM>(atom), text, sizeof text);
  GlobalDeleteAtom(static_cast<ATOM>(atom));
  int italic = 0, face = 0;
  if (!length || std::sscanf(text, "%ld,%ld,%d,%n", &Font.lfHeight, &Font.lfWeight, &italic, &face) < 3 || !face)
    return false;
  Font.lfItalic = italic ? TRUE : FALSE;
  Font.lfCharSet = DEFAULT_CHARSET;
  lstrcpynA(Font.lfFaceName, text + face, LF_FACESIZE);
  return true;
}

// A font selected into a screen device context, for measuring text in it.
class TFontOnScreen {
public:
  explicit TFontOnScreen(const LOGFONTA& Font)
      : Dc(GetDC(nullptr)), Font(CreateFontIndirectA(&Font)), Old(SelectObject(Dc, this->Font)) {}
  ~TFontOnScreen() {
    SelectObject(Dc, Old);
    DeleteObject(Font);
    ReleaseDC(nullptr, Dc);
  }
  TFontOnScreen(const TFontOnScreen&) = delete;
  TFontOnScreen& operator=(const TFontOnScreen&) = delete;
  HDC Get() const { return Dc; }

private:
  HDC Dc;
  HFONT Font;
  HGDIOBJ Old;
};

// The size the control's text takes in the control's own font, laid out as the control lays it
// out (a label wraps at its width unless it is a one-line label, a multi-line check box beside its
// box; other buttons use one line), with a check box's box and the gap after it included; false
// for other controls or when the font cannot be read.
bool TextExtent(HWND Control, SIZE& Size) {
  const std::string cls = Lower(ClassOf(Control));
  const LONG style = GetWindowLongA(Control, GWL_STYLE);
  const bool label = cls == "static" && (style & SS_TYPEMASK) <= SS_LEFTNOWORDWRAP;
  if (!label && cls != "button") return false;
  if (cls == "button" && (style & BS_TYPEMASK) == BS_GROUPBOX) return false;
  LOGFONTA font{};
  if (!ControlFont(Control, font)) return false;
  std::string text = ControlText(Control);
  if (text.empty()) text = " ";
  RECT client{};
  GetClientRect(Control, &client);
  // A multi-line check box or radio button wraps in what its box and the gap after it leave.
  const LONG box = !label && IsCheckable(Control) ? GetSystemMetrics(SM_CXMENUCHECK) + 6 : 0;
  const bool wrappingButton = box && (style & BS_MULTILINE);
  const bool wraps = (label && (style & SS_TYPEMASK) != SS_LEFTNOWORDWRAP) || wrappingButton;
  const LONG room = client.right - box;
  RECT r{0, 0, wraps ? room : 0x7FFF, 0};
  UINT format = DT_CALCRECT | DT_EXPANDTABS | (wraps ? DT_WORDBREAK : DT_SINGLELINE);
  if (style & SS_NOPREFIX && label) format |= DT_NOPREFIX;
  // Measured as wide text: the A call would read the UTF-8 bytes in the font's character set's
  // code page, so a non-Latin text would come out as wide as its bytes.
  std::wstring wide(text.size(), L'\0');
  wide.resize(MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                                  static_cast<int>(wide.size())));
  DrawTextW(TFontOnScreen(font).Get(), wide.c_str(), static_cast<int>(wide.size()), &r, format);
  // A label that ends its text (or a path) in "..." shortens it to its width on purpose.
  if (label && (style & SS_ELLIPSISMASK)) r.right = std::min(r.right, r.left + client.right);
  Size = {r.right - r.left + box, r.bottom - r.top};
  return true;
}

}  // namespace

HWND FindProcessWindow(DWORD ProcessId, const std::string& ClassOrCaption) {
  for (HWND w : FindProcessWindows(ProcessId))
    if (ClassOf(w) == ClassOrCaption || WindowText(w) == ClassOrCaption) return w;
  return nullptr;
}

std::string ControlName(HWND Control) {
  const auto atom = static_cast<ATOM>(reinterpret_cast<uintptr_t>(GetPropA(Control, "CwName")));
  if (!atom) return "";
  char name[256] = {};
  return GlobalGetAtomNameA(atom, name, sizeof name) ? name : "";
}

std::string ControlText(HWND Control) {
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutA(Control, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &length))
    return WindowText(Control);
  std::string text(length + 1, '\0');
  DWORD_PTR copied = 0;
  if (!SendMessageTimeoutA(Control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                           SMTO_ABORTIFHUNG, 2000, &copied))
    return WindowText(Control);
  text.resize(copied);
  return text;
}

HWND FindControl(HWND Window, const std::string& NameOrCaption) {
  const std::vector<HWND> all = Descendants(Window);
  // Names are global atoms, which ignore case (another program's "OKButton" gives "OkButton"
  // that spelling), so they are compared the same way.
  for (HWND c : all)
    if (Lower(ControlName(c)) == Lower(NameOrCaption)) return c;
  for (HWND c : all)
    if (Lower(ClassOf(c)) == "button" && Lower(StripAccelerator(WindowText(c))) == Lower(NameOrCaption))
      return c;
  return nullptr;
}

std::vector<HWND> NamedControls(HWND Window) {
  std::vector<HWND> named;
  for (HWND c : Descendants(Window))
    if (!ControlName(c).empty()) named.push_back(c);
  return named;
}

std::string ControlJson(HWND Control) {
  std::string s = "{\"name\":" + JsonString(ControlName(Control)) + ",\"class\":" +
                  JsonString(ClassOf(Control)) + ",\"text\":" + JsonString(ControlText(Control)) +
                  ",\"visible\":" + Bool(IsWindowVisible(Control)) + ",\"enabled\":" +
                  Bool(IsWindowEnabled(Control)) + ",\"tabstop\":" +
                  Bool(GetWindowLongA(Control, GWL_STYLE) & WS_TABSTOP);
  if (IsCheckable(Control))
    s += std::string(",\"checked\":") + Bool(SendMessageA(Control, BM_GETCHECK, 0, 0) == BST_CHECKED);
  RECT r{};
  GetWindowRect(Control, &r);
  s += ",\"rect\":" + RectJson(r) + ",\"client\":" + RectJson(ScreenClientRect(Control));
  // What the text needs, so that a layout check can tell a label whose text is cut off.
  SIZE need{};
  if (TextExtent(Control, need))
    s += ",\"need\":[" + std::to_string(need.cx) + "," + std::to_string(need.cy) + "]";
  // The parent as a handle number, so that a layout check can tell siblings from nested controls.
  s += ",\"hwnd\":" + std::to_string(reinterpret_cast<uintptr_t>(Control)) +
       ",\"parent\":" + std::to_string(reinterpret_cast<uintptr_t>(GetParent(Control)));
  return s + "}";
}

std::string WindowJson(HWND Window) {
  return "{\"class\":" + JsonString(ClassOf(Window)) + ",\"caption\":" + JsonString(WindowText(Window)) +
         ",\"hwnd\":" + std::to_string(reinterpret_cast<uintptr_t>(Window)) +
         ",\"client\":" + RectJson(ScreenClientRect(Window)) + "}";
}

std::string FormFontJson(HWND Form) {
  LOGFONTA font{};
  if (!ControlFont(Form, font)) return "null";
  const TFontOnScreen screen(font);
  char drawn[LF_FACESIZE] = {};
  GetTextFaceA(screen.Get(), LF_FACESIZE, drawn);
  SIZE zero{};
  GetTextExtentPoint32A(screen.Get(), "0", 1, &zero);
  return "{\"face\":" + JsonString(font.lfFaceName) + ",\"height\":" + std::to_string(font.lfHeight) +
         ",\"drawnFace\":" + JsonString(drawn) + ",\"textHeight\":" + std::to_string(zero.cy) + "}";
}

void ClickControl(HWND Control) { PostMessageA(Control, BM_CLICK, 0, 0); }

HWND ThreadFocus(HWND Window) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(Window, nullptr), &info)) return nullptr;
  // No focus in the whole thread: another program on the display is in front. A user would
  // click the window's title bar; activating the form gives the focus back to the control that
  // had it (or the one the page chose meanwhile), which the caller sees on its next look.
  if (!info.hwndFocus && IsWindowVisible(Window) && IsWindowEnabled(Window))
    SetForegroundWindow(GetAncestor(Window, GA_ROOT));
  return info.hwndFocus;
}

bool PressKey(HWND Window, UINT VirtualKey, char Char) {
  // Only while the window is in front: a key a form reads after it lost the foreground finds no
  // focus to move and is lost, as a user's would be.
  HWND root = GetAncestor(Window, GA_ROOT);
  if (GetForegroundWindow() != root) {
    if (IsWindowVisible(root) && IsWindowEnabled(root)) SetForegroundWindow(root);
    return false;
  }
  HWND focus = ThreadFocus(Window);
  if (!focus) return false;
  PostMessageA(focus, WM_KEYDOWN, VirtualKey, 1);
  if (Char) PostMessageA(focus, WM_CHAR, static_cast<unsigned char>(Char), 1);
  PostMessageA(focus, WM_KEYUP, VirtualKey, 0xC0000001);
  return true;
}

std::string FocusedControlName(HWND Window) {
  HWND focus = ThreadFocus(Window);
  return focus ? ControlName(focus) : "";
}

bool SnapWindow(HWND Window, const std::string& File) {
  RECT r{};
  GetWindowRect(Window, &r);
  const int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return false;
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = w;
  bi.bmiHeader.biHeight = h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(mem, bmp);
  BitBlt(mem, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
  GdiFlush();
  const DWORD stride = ((w * 3 + 3) / 4) * 4, size = stride * h;
  BITMAPFILEHEADER fh{};
  fh.bfType = 0x4D42;
  fh.bfOffBits = sizeof fh + sizeof bi.bmiHeader;
  fh.bfSize = fh.bfOffBits + size;
  bool ok = false;
  HANDLE f = CreateFileA(File.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (f != INVALID_HANDLE_VALUE) {
    DWORD n = 0;
    ok = WriteFile(f, &fh, sizeof fh, &n, nullptr) && WriteFile(f, &bi.bmiHeader, sizeof bi.bmiHeader, &n, nullptr) &&
         WriteFile(f, bits, size, &n, nullptr);
    CloseHandle(f);
  }
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  return ok;
}

}  // namespace testkit
