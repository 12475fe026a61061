#pragma once
// TGroupRadioButton: a radio button whose group is named by a string, so that buttons of one
// parent form groups by name rather than by their order (the exclusive task groups). Checking
// one unchecks the others of the same parent and exactly the same Group.
#include <functional>
#include <string>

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

  std::function<void()> OnClick;
  std::function<void()> OnDblClick;

protected:
  void OnCommand(int NotifyCode) override;

private:
  std::string GroupName;
  bool IsChecked = false;
};

}  // namespace cw
