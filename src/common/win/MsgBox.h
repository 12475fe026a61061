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
// of the button pressed (IDOK, IDCANCEL, ...). Every box goes to the install trace with its
// answer. In an unattended run no box is shown: it gets UnattendedAnswer, or, when that is 0,
// the answer that stops rather than goes on (UnattendedAnswerOf).
int MsgBox(const std::string& Text, const std::string& Caption, TMsgBoxType Type, UINT Buttons,
           int UnattendedAnswer = 0);
// MsgBox of Text with %1..%9 replaced by Args.
int MsgBoxFormatted(const std::string& Text, const std::vector<std::string>& Args,
                    const std::string& Caption, TMsgBoxType Type, UINT Buttons);
// The error that ends the program, shown without an owner before or after its windows exist
// (task-modal, with the stop icon); unattended it only goes to the trace.
void ShowFatalError(const std::string& Text, const std::string& Caption);

// Unattended runs (/UNATTENDED, or a setup made for deployment): nobody is there to answer, so
// no box waits. Process-wide: set once at the start of the run and read by every box down to the
// file copy's questions, which the run's values do not reach.
void AnswerBoxesUnattended(bool On);
bool BoxesAnsweredUnattended();
// The answer a box with Buttons gets unattended when its caller names none: OK for a report,
// Abort, Cancel or No for a question, so that the run fails cleanly rather than guesses.
int UnattendedAnswerOf(UINT Buttons);
// The button Enter would press: the default button (MB_DEFBUTTON1..4) of the set.
int DefaultButtonOf(UINT Buttons);

// The program's forms: the top-level windows that a message box disables and takes out of the
// top-most layer. By default, the top-level windows of this thread created with this program's
// instance; the form layer may install its own list.
using TApplicationWindowsFunc = std::vector<HWND> (*)();
void SetApplicationWindowsFunc(TApplicationWindowsFunc Func);

}  // namespace cw
