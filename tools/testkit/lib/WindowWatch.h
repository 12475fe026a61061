#pragma once
// Finds the dialog windows a process shows and reads them the way a user sees them.
#include <windows.h>

#include <string>
#include <vector>

namespace testkit {

struct TButton {
  HWND Handle;
  int Id;
  std::string Caption;  // as shown, without the accelerator marker
};

struct TDialog {
  HWND Handle;
  std::string Caption;
  std::string Text;  // the static texts, joined by line breaks
  std::vector<TButton> Buttons;
  std::string DefaultButton;  // caption of the button Enter would press
};

// The visible top-level windows of the process, top first.
std::vector<HWND> FindProcessWindows(DWORD ProcessId);
// The visible top-level dialogs (class "#32770") of the process.
std::vector<HWND> FindProcessDialogs(DWORD ProcessId);
// The same of the process and every process it started, and they started, while they run.
std::vector<HWND> FindProcessFamilyDialogs(DWORD ProcessId);
TDialog ReadDialog(HWND Dialog);
// Clicks a button of a dialog as a mouse click would (BN_CLICKED to the dialog).
void ClickButton(const TDialog& Dialog, const TButton& Button);
std::string ClassOf(HWND Window);
std::string WindowText(HWND Window);
std::string StripAccelerator(const std::string& Caption);

// JSON text of a string (ANSI bytes kept as they are).
std::string JsonString(const std::string& Text);
std::string DialogJson(const TDialog& Dialog);

}  // namespace testkit
