#pragma once
// Steps that make choices in the program's lists and edits as a user would: typing over an
// edit's text, a press on the check box of a checklist item, picking a combo box item, and
// reading a checklist's items back with their check and enabled states.
#include <windows.h>

#include <string>

namespace testkit {

// Replaces an edit's text, as typing over a selection would (the edit reports the change).
bool TypeInto(HWND Edit, const std::string& Text);
// A left-button press and release on the check box of item Index; false without such an item.
bool PressCheckListItem(HWND List, int Index);
// Selects item Index of a drop-down list and tells its parent, as picking it with the mouse does.
bool ChooseComboItem(HWND Combo, int Index);
// [{"text":..,"state":0|1|2,"enabled":..}, ...] of a checklist box of the form layer, or of a
// plain list box (state 0, enabled).
std::string CheckListItemsJson(HWND List);

}  // namespace testkit
