#pragma once
// TNewCheckListBox: a list box whose items each carry a three-state check box, an enabled flag,
// an object of the caller's and an optional right-aligned second text (the components' sizes).
// The user toggles an enabled item with the space key, a click on its box or a double click
// anywhere on it; OnClickCheck then reports it. The program sets the grayed state; the user
// reaches it only with AllowGrayed.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "forms/Control.h"

namespace cw {

enum TCheckBoxState { cbUnchecked = 0, cbChecked = 1, cbGrayed = 2 };

struct TNewCheckListBoxArgs : TControlArgs {
  bool AllowGrayed = false;
  bool Flat = false;
  int Offset = 4;
  std::function<void(int Index)> OnClickCheck;
};

class TNewCheckListBox : public TControl {
public:
  TNewCheckListBox(TWinContainer* Parent, const TNewCheckListBoxArgs& Args);

  int AddItem(const std::string& Text);
  int InsertItem(int Index, const std::string& Text);
  void DeleteItem(int Index);
  void Clear();
  int Count() const;
  std::string Item(int Index) const;
  int ItemIndex() const;
  void SetItemIndex(int Index);
  int ItemHeight() const;
  RECT ItemRect(int Index) const;

  // Reads of an index out of range give the defaults (unchecked, enabled, nothing); writes to
  // one are ignored. A changed check or enabled flag repaints the item's box.
  bool Checked(int Index) const;  // a grayed item counts as checked
  void SetChecked(int Index, bool Checked);
  TCheckBoxState State(int Index) const;
  void SetState(int Index, TCheckBoxState State);
  bool ItemEnabled(int Index) const;
  void SetItemEnabled(int Index, bool Enabled);
  void* ItemObject(int Index) const;
  void SetItemObject(int Index, void* Object);
  std::string SubItem(int Index) const;
  void SetSubItem(int Index, const std::string& Text);  // no repaint

  bool AllowGrayed;
  bool Flat() const { return FlatLook; }
  void SetFlat(bool Value);
  int Offset() const { return Gap; }
  void SetOffset(int Value);
  int CheckWidth() const { return BoxWidth; }
  int CheckHeight() const { return BoxHeight; }

  std::function<void(int Index)> OnClickCheck;  // after the user toggled item Index
  // When set, draws the item instead of the control.
  std::function<void(const DRAWITEMSTRUCT& Item)> OnDrawItemHook;

protected:
  LRESULT WndProc(UINT Msg, WPARAM WParam, LPARAM LParam) override;
  bool OnDrawItem(const DRAWITEMSTRUCT& Draw) override;
  void OnFontChanged() override;

private:
  struct TItemState {
    TCheckBoxState State = cbUnchecked;
    bool Enabled = true;
    void* Obj = nullptr;
    std::string SubItem;
  };
  const TItemState* FindState(int Index) const;
  TItemState* StateOf(int Index);  // made on first use; nullptr out of range
  void InvalidateCheck(int Index);
  void ToggleByUser(int Index);
  void MouseDown(UINT Msg, LPARAM LParam);

  std::vector<std::unique_ptr<TItemState>> States;  // owned; items point at theirs
  int BoxWidth = 13, BoxHeight = 13;
  int Gap;
  bool FlatLook;
};

}  // namespace cw
