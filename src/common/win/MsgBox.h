#pragma once
// The message box every part of the runtime uses. While it is shown, the program's other
// windows cannot be clicked and none of them stays above it.
#include <windows.h>

#include <string>
#include <vector>

#include "common/MsgBoxCaptions.h"

namespace cw {

// An empty Caption means the stored caption of Type (common/MsgBoxCaptions.h). Buttons are
// the MB_ flags of the buttons (and default button); the icon comes from Type. Returns the id
// of the button pressed (IDOK, IDCANCEL, ...).
int MsgBox(const std::string& Text, const std::string& Caption, TMsgBoxType Type, UINT Buttons);
// MsgBox of Text with %1..%9 replaced by Args.
int MsgBoxFormatted(const std::string& Text, const std::vector<std::string>& Args,
                    const std::string& Caption, TMsgBoxType Type, UINT Buttons);

// The program's forms: the top-level windows that a message box disables and takes out of the
// top-most layer. By default, the top-level windows of this thread created with this program's
// instance; the form layer may install its own list.
using TApplicationWindowsFunc = std::vector<HWND> (*)();
void SetApplicationWindowsFunc(TApplicationWindowsFunc Func);

}  // namespace cw
