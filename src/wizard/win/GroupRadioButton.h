#pragma once
// TGroupRadioButton: a radio button whose group is named by a string, so that buttons of one
// parent form groups by name rather than by their order (the exclusive task groups). Checking
// one unchecks the others of the same parent and exactly the same Group.
#include <functional>
#include <string>
#include <vector>

#include "forms/Control.h"

namespace cw {

struct TGroupRadioButtonArgs : TControlArgs {
  TGroupRadioButtonArgs() { Bounds = {0, 0, 113, 17}; }
  std::string Group;
  bool Checked = false;
  TAlignment Alignment = taRightJustify;  // the text right of the circle; taLeftJustify: left
  std::function<void()> OnClick;
};

class TGroupRadioButton : public TControl {
public:
  TGroupRadioButton(TWinContainer* Parent, const TGroupRadioButtonArgs& Args);

  const std::string& Group() const { return GroupName; }
  bool Checked() const { return IsChecked; }
  // A change is shown, takes the tab stop along, and when checking unchecks the group's others
  // and fires OnClick; the same value again does nothing.
  void SetChecked(bool Checked);
  // Whether Tab stops at the button (the checked one of its group does).
  void SetTabStop(bool TabStop);

  std::function<void()> OnClick;
  std::function<void()> OnDblClick;

protected:
  void OnCommand(int NotifyCode) override;

private:
  std::string GroupName;
  bool IsChecked = false;
};

// For a screen of check boxes and radio buttons in this order:
// - the control that gets the focus: the first check box or checked radio button, never an
//   unchecked radio button (Space there would change the user's choice); nullptr when none is;
TControl* FirstCheckBoxOrCheckedRadio(const std::vector<TControl*>& Controls);
// - a group of radio buttons none of which is checked gets its first button as its tab stop, so
//   that the keyboard reaches the group.
void GiveUncheckedGroupsATabStop(const std::vector<TControl*>& Controls);

}  // namespace cw
