#include "Controls.h"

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
                  Bool(IsWindowEnabled(Control));
  if (IsCheckable(Control))
    s += std::string(",\"checked\":") + Bool(SendMessageA(Control, BM_GETCHECK, 0, 0) == BST_CHECKED);
  return s + "}";
}

std::string WindowJson(HWND Window) {
  return "{\"class\":" + JsonString(ClassOf(Window)) + ",\"caption\":" + JsonString(WindowText(Window)) + "}";
}

void ClickControl(HWND Control) { PostMessageA(Control, BM_CLICK, 0, 0); }

}  // namespace testkit
