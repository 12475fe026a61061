#include "ChoiceSteps.h"

#include "WindowWatch.h"

namespace testkit {

namespace {

// The checklist box answers this registered message with its item's state: the check state in
// the low byte, 0x100 when the item is enabled, 0x200 to say it answered.
UINT ItemStateMessage() {
  static const UINT id = RegisterWindowMessageA("CwCheckListItemState");
  return id;
}

// How long an action's message waits for the program. A loaded machine can keep a program from
// answering for seconds, and a message given up on is taken back unprocessed (Wine), so the
// action would be lost.
constexpr UINT ActionWait = 30000;

}  // namespace

bool TypeInto(HWND Edit, const std::string& Text) {
  DWORD_PTR result = 0;
  return SendMessageTimeoutA(Edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Text.c_str()), SMTO_NORMAL, ActionWait,
                             &result) != 0;
}

bool PressCheckListItem(HWND List, int Index) {
  const LRESULT count = SendMessageA(List, LB_GETCOUNT, 0, 0);
  if (Index < 0 || Index >= count) return false;
  SendMessageA(List, LB_SETTOPINDEX, Index, 0);
  RECT r{};
  if (SendMessageA(List, LB_GETITEMRECT, Index, reinterpret_cast<LPARAM>(&r)) == LB_ERR) return false;
  // The box starts a few pixels in from the left edge and is about as high as the item.
  const LPARAM at = MAKELPARAM(r.left + 4 + (r.bottom - r.top) / 2 - 1, (r.top + r.bottom) / 2);
  // Sent, not posted, so that a step after this one sees what the press did.
  SendMessageTimeoutA(List, WM_LBUTTONDOWN, MK_LBUTTON, at, SMTO_NORMAL, ActionWait, nullptr);
  SendMessageTimeoutA(List, WM_LBUTTONUP, 0, at, SMTO_NORMAL, ActionWait, nullptr);
  return true;
}

bool ChooseComboItem(HWND Combo, int Index) {
  if (Index < 0 || Index >= SendMessageA(Combo, CB_GETCOUNT, 0, 0)) return false;
  SendMessageA(Combo, CB_SETCURSEL, Index, 0);
  SendMessageTimeoutA(GetParent(Combo), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(Combo), CBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(Combo), SMTO_NORMAL, ActionWait, nullptr);
  return true;
}

std::string CheckListItemsJson(HWND List) {
  std::string s = "[";
  const LRESULT count = SendMessageA(List, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    char text[1024] = {};
    if (SendMessageA(List, LB_GETTEXTLEN, i, 0) < static_cast<LRESULT>(sizeof text))
      SendMessageA(List, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
    DWORD_PTR state = 0;
    SendMessageTimeoutA(List, ItemStateMessage(), i, 0, SMTO_ABORTIFHUNG, 2000, &state);
    if (!(state & 0x200)) state = 0x100;  // a plain list box
    s += std::string(i ? "," : "") + "{\"text\":" + JsonString(text) + ",\"state\":" + std::to_string(state & 0xFF) +
         ",\"enabled\":" + ((state & 0x100) ? "true" : "false") + "}";
  }
  return s + "]";
}

}  // namespace testkit
