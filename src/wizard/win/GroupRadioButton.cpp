/*
 * Radio buttons grouped by a name instead of by their order in the window, so groups can be mixed
 * under one parent. A click comes in through OnCommand to SetChecked, which checks the button,
 * unchecks its namesakes under the same parent and then calls OnClick. The tab stop moves with the
 * check mark; GiveUncheckedGroupsATabStop supplies one for a group with nothing checked, which the
 * Tab key would otherwise skip.
 */
#include "wizard/win/GroupRadioButton.h"

#include <algorithm>

#include "forms/StandardControls.h"

namespace cw {

TGroupRadioButton::TGroupRadioButton(TWinContainer* Parent, const TGroupRadioButtonArgs& Args)
    : OnClick(Args.OnClick), GroupName(Args.Group) {
  // Not the automatic kind: the button itself decides what its click does to the others.
  CreateWindowHandle(Parent, Args, "BUTTON",
                     BS_RADIOBUTTON | BS_NOTIFY | (Args.Alignment == taLeftJustify ? BS_LEFTTEXT : 0), 0);
  // Sets the state directly instead of through SetChecked: OnClick is not called and the others in
  // the group stay as they are, so the caller should create at most one checked button per group.
  if (Args.Checked) {
    IsChecked = true;
    SetWindowLongA(Handle(), GWL_STYLE, GetWindowLongA(Handle(), GWL_STYLE) | WS_TABSTOP);
    SendMessageA(Handle(), BM_SETCHECK, BST_CHECKED, 0);
  }
}

void TGroupRadioButton::SetChecked(bool Checked) {
  // A click on the button already checked ends here, without OnClick.
  if (Checked == IsChecked) return;
  IsChecked = Checked;
  SetTabStop(Checked);
  SendMessageA(Handle(), BM_SETCHECK, Checked ? BST_CHECKED : BST_UNCHECKED, 0);
  if (!Checked) return;
  if (TWinContainer* parent = Parent())
    for (const auto& c : parent->Controls())
      if (auto* other = dynamic_cast<TGroupRadioButton*>(c.get()); other && other != this && other->GroupName == GroupName) {
        // With false the call returns before its own loop, so the recursion is one level deep and
        // the button losing its mark does not call OnClick.
        other->SetChecked(false);
        other->SetTabStop(false);  // also the stand-in tab stop of a group that had no checked button
      }
  // Comes last, so the handler finds the whole group up to date.
  if (OnClick) OnClick();
}

void TGroupRadioButton::SetTabStop(bool TabStop) {
  const LONG style = GetWindowLongA(Handle(), GWL_STYLE);
  SetWindowLongA(Handle(), GWL_STYLE, TabStop ? style | WS_TABSTOP : style & ~WS_TABSTOP);
}

TControl* FirstCheckBoxOrCheckedRadio(const std::vector<TControl*>& Controls) {
  for (TControl* c : Controls) {
    if (dynamic_cast<TCheckBox*>(c) && !dynamic_cast<TRadioButton*>(c)) return c;
    if (auto* radio = dynamic_cast<TGroupRadioButton*>(c); radio && radio->Checked()) return c;
  }
  return nullptr;
}

void GiveUncheckedGroupsATabStop(const std::vector<TControl*>& Controls) {
  std::vector<TGroupRadioButton*> radios;
  for (TControl* c : Controls)
    if (auto* radio = dynamic_cast<TGroupRadioButton*>(c)) radios.push_back(radio);
  for (TGroupRadioButton* radio : radios) {
    const auto sameGroup = [radio](const TGroupRadioButton* r) { return r->Group() == radio->Group(); };
    // The search finds the first radio button of the group, so one button per group acts: for
    // unchecked groups in the order a, b, a, b the first two get the tab stop.
    const bool first = *std::find_if(radios.begin(), radios.end(), sameGroup) == radio;
    if (first && std::none_of(radios.begin(), radios.end(),
                              [&](const TGroupRadioButton* r) { return sameGroup(r) && r->Checked(); }))
      radio->SetTabStop(true);
  }
}

void TGroupRadioButton::OnCommand(int NotifyCode) {
  // A BS_RADIOBUTTON does not change its own mark when clicked, so it is set here.
  if (NotifyCode == BN_CLICKED) SetChecked(true);
  else if (NotifyCode == BN_DOUBLECLICKED && OnDblClick) OnDblClick();
}

}  // namespace cw
