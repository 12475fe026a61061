/*
 * Finds the visible top-level windows of a process, narrows them to standard dialogs, and reads a
 * dialog's caption, texts and buttons into a TDialog. That snapshot feeds both DialogJson, which
 * reports it, and ClickButton, which answers the dialog through the handles and ids it kept.
 * Nothing is cached between calls, so each search shows the desktop as it is then.
 */
#include "WindowWatch.h"

#include <tlhelp32.h>

#include <cstdio>

namespace testkit {

namespace {

struct TProcessWindows {
  DWORD ProcessId;
  std::vector<HWND> Found;
};

BOOL CALLBACK CollectWindow(HWND Window, LPARAM Param) {
  auto* state = reinterpret_cast<TProcessWindows*>(Param);
  DWORD pid = 0;
  GetWindowThreadProcessId(Window, &pid);
  if (pid == state->ProcessId && IsWindowVisible(Window)) state->Found.push_back(Window);
  // TRUE keeps EnumWindows going; FALSE would end the search at this window.
  return TRUE;
}

}  // namespace

std::vector<HWND> FindProcessWindows(DWORD ProcessId) {
  TProcessWindows state{ProcessId, {}};
  EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&state));
  return state.Found;
}

std::vector<HWND> FindProcessDialogs(DWORD ProcessId) {
  std::vector<HWND> dialogs;
  for (HWND w : FindProcessWindows(ProcessId))
    if (ClassOf(w) == "#32770") dialogs.push_back(w);
  return dialogs;
}

// Covers the process and its descendants; when no snapshot can be taken, the process alone.
std::vector<HWND> FindProcessFamilyDialogs(DWORD ProcessId) {
  std::vector<DWORD> family{ProcessId};
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot != INVALID_HANDLE_VALUE) {
    std::vector<PROCESSENTRY32> all;
    PROCESSENTRY32 entry{};
    // Process32First fails unless dwSize is set beforehand.
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) all.push_back(entry);
    CloseHandle(snapshot);
    // The list grows while it is walked, so grandchildren are found too: if 10 started 20 and 20
    // started 30, it goes {10}, {10,20}, {10,20,30}. An index survives the reallocation that
    // push_back may cause. An entry that is its own parent is skipped, or it would be added
    // endlessly.
    for (size_t i = 0; i < family.size(); ++i)
      for (const PROCESSENTRY32& p : all)
        if (p.th32ParentProcessID == family[i] && p.th32ProcessID != family[i]) family.push_back(p.th32ProcessID);
  }
  std::vector<HWND> dialogs;
  for (DWORD id : family)
    for (HWND w : FindProcessDialogs(id)) dialogs.push_back(w);
  return dialogs;
}

std::string ClassOf(HWND Window) {
  char cls[128] = {};
  GetClassNameA(Window, cls, sizeof cls);
  return cls;
}

std::string WindowText(HWND Window) {
  int n = GetWindowTextLengthA(Window);
  std::string s(static_cast<size_t>(n) + 1, '\0');
  n = GetWindowTextA(Window, s.data(), n + 1);
  // The announced length may exceed what is copied, so the copied count decides.
  s.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return s;
}

// "&Yes" gives "Yes" and "A&&B" gives "A&B"; a lone "&" at the end stays.
std::string StripAccelerator(const std::string& Caption) {
  std::string out;
  for (size_t i = 0; i < Caption.size(); ++i) {
    if (Caption[i] == '&' && i + 1 < Caption.size()) {
      ++i;  // "&&" stands for one ampersand
    }
    out += Caption[i];
  }
  return out;
}

TDialog ReadDialog(HWND Dialog) {
  TDialog d{Dialog, WindowText(Dialog), {}, {}, {}};
  // Visits direct children only, in Z order, which sets the order of texts and buttons.
  for (HWND c = GetWindow(Dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    std::string cls = ClassOf(c);
    if (cls == "Button") {
      d.Buttons.push_back({c, GetDlgCtrlID(c), StripAccelerator(WindowText(c))});
      // The default button is drawn with the default push button style.
      if ((GetWindowLongA(c, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
        d.DefaultButton = d.Buttons.back().Caption;
    } else if (cls == "Static") {
      std::string t = WindowText(c);
      if (!t.empty()) d.Text += (d.Text.empty() ? "" : "\n") + t;
    }
  }
  return d;
}

void ClickButton(const TDialog& Dialog, const TButton& Button) {
  // Posted, so the call returns without waiting for the dialog to act on it.
  PostMessageA(Dialog.Handle, WM_COMMAND, MAKEWPARAM(Button.Id, BN_CLICKED),
               reinterpret_cast<LPARAM>(Button.Handle));
}

std::string JsonString(const std::string& Text) {
  std::string out = "\"";
  // Unsigned, since a negative char from 0x80 up would pass the control character test below.
  for (unsigned char c : Text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

std::string DialogJson(const TDialog& Dialog) {
  std::string s = "{\"caption\":" + JsonString(Dialog.Caption) + ",\"text\":" + JsonString(Dialog.Text) +
                  ",\"buttons\":[";
  for (size_t i = 0; i < Dialog.Buttons.size(); ++i)
    s += (i ? "," : "") + JsonString(Dialog.Buttons[i].Caption);
  return s + "],\"default\":" + JsonString(Dialog.DefaultButton) + "}";
}

}  // namespace testkit
