/*
 * Implements a radio button that handles its group in code. A click reaches OnCommand and goes on
 * to SetChecked, which updates the flag, tab stop and displayed mark, then unchecks the group's
 * other buttons and reports the change.
 */
#include "wizard/win/GroupRadioButton.h"

namespace cw {

TGroupRadioButton::TGroupRadioButton(TWinContainer* Parent, const TGroupRadioButtonArgs& Args)
    : OnClick(Args.OnClick), GroupName(Args.Group) {
  // Not the automatic kind: the button itself decides what its click does to the others.
  CreateWindowHandle(Parent, Args, "BUTTON",
                     BS_RADIOBUTTON | BS_NOTIFY | (Args.Alignment == taLeftJustify ? BS_LEFTTEXT : 0), 0);
  // The initial check bypasses SetChecked, so creating a button neither fires OnClick nor unchecks
  // its neighbours.
  if (Args.Checked) {
    IsChecked = true;
    SetWindowLongA(Handle(), GWL_STYLE, GetWindowLongA(Handle(), GWL_STYLE) | WS_TABSTOP);
    SendMessageA(Handle(), BM_SETCHECK, BST_CHECKED, 0);
  }
}

void TGroupRadioButton::SetChecked(bool Checked) {
  if (Checked == IsChecked) return;
  IsChecked = Checked;
  const LONG style = GetWindowLongA(Handle(), GWL_STYLE);
  SetWindowLongA(Handle(), GWL_STYLE, Checked ? style | WS_TABSTOP : style & ~WS_TABSTOP);
  SendMessageA(Handle(), BM_SETCHECK, Checked ? BST_CHECKED : BST_UNCHECKED, 0);
  // The nested SetChecked(false) calls below end here, so unchecking a button neither walks the
  // group again nor fires its OnClick.
  if (!Checked) return;
  if (TWinContainer* parent = Parent())
    for (const auto& c : parent->Controls())
      if (auto* other = dynamic_cast<TGroupRadioButton*>(c.get()); other && other != this && other->GroupName == GroupName)
        other->SetChecked(false);
  if (OnClick) OnClick();
}

void TGroupRadioButton::OnCommand(int NotifyCode) {
  if (NotifyCode == BN_CLICKED) SetChecked(true);
  else if (NotifyCode == BN_DOUBLECLICKED && OnDblClick) OnDblClick();
}

}  // namespace cw
