#pragma once
// The program's windows and the controls on its forms, found and read from outside the program
// as a user sees them. Controls are found by their component name (the form layer keeps it in
// the window property "CwName" as a global atom) or, for buttons, by their caption.
#include <windows.h>

#include <string>
#include <vector>

#include "WindowWatch.h"

namespace testkit {

// A visible top-level window of the process whose class name or caption is ClassOrCaption.
HWND FindProcessWindow(DWORD ProcessId, const std::string& ClassOrCaption);

// The component name of a control of the form layer, or "".
std::string ControlName(HWND Control);
// The control's current text (asked of the control itself, so edits answer too).
std::string ControlText(HWND Control);
// A control below Window with this component name, else a button whose caption (without the
// accelerator marker) is this, compared without regard to case; nullptr when there is none.
HWND FindControl(HWND Window, const std::string& NameOrCaption);
// The named controls below Window, in creation order.
std::vector<HWND> NamedControls(HWND Window);

// {"name":..,"class":..,"text":..,"visible":..,"enabled":..} (and "checked" for check and radio
// boxes), "rect" and "client" (the window and its client area on the screen), "hwnd", "parent" and, for labels and buttons, "need": the [width,
// height] the text takes in the control's font (wrapped at the label's width).
std::string ControlJson(HWND Control);
// {"class":..,"caption":..,"hwnd":..,"client":[..]}
std::string WindowJson(HWND Window);
// The form's dialog font as GDI gives it: {"face": the face asked for, "height": its LOGFONT
// height, "drawnFace": the face the text is drawn in (Wine substitutes one for a face that is not
// installed), "textHeight": the height of the text "0" in it, which the form layer scales the
// form's layout by}; null when the window is not a form of the form layer.
std::string FormFontJson(HWND Form);

// Clicks a button as the mouse would (BM_CLICK).
void ClickControl(HWND Control);
// The window of Window's thread that has the keyboard focus. When the thread has none at all
// (another program took the foreground), Window is brought to the front and nullptr returned:
// the focus its form restores is there at the next call.
HWND ThreadFocus(HWND Window);
// Sends a key press to the control of Window's thread that has the focus; false without one.
bool PressKey(HWND Window, UINT VirtualKey, char Char);
// The component name of the control that has the focus in Window's thread, or "".
std::string FocusedControlName(HWND Window);
// Saves what the screen shows of Window as a 24-bit bitmap file.
bool SnapWindow(HWND Window, const std::string& File);

}  // namespace testkit
