#pragma once
// The standard controls over the system's window classes: labels, buttons, check and radio
// boxes, edits, memos, list and combo boxes.
#include <functional>
#include <string>
#include <vector>

#include "forms/Control.h"

namespace cw {

// ---- Label ----

struct TLabelArgs : TControlArgs {
  bool WordWrap = false;
  // Without word wrap the label takes the size of its text whenever the text or the font
  // changes; with word wrap it keeps its width and AdjustHeight sizes it.
  bool AutoSize = true;
  bool PathEllipsis = false;  // a path too long for the label loses its middle to "..."
  bool EndEllipsis = false;   // a one-line text too long for the label ends in "..."
};

// A static text without "&" prefix processing.
class TLabel : public TControl {
public:
  TLabel(TWinContainer* Parent, const TLabelArgs& Args);
  // Keeps the width and sizes the label to its word-wrapped text; returns the change in height,
  // by which the controls below it then move.
  int AdjustHeight();
  // The size the text needs, at the label's width when it wraps.
  SIZE TextExtent() const { return ExtentOf(Text()); }
  // For a word-wrapped label of fixed size: Text, or as many of its first words as fit followed
  // by "...", so that no line is cut off at the bottom.
  void SetTextWithin(const std::string& Text);

protected:
  void OnTextChanged() override;
  void OnFontChanged() override;

private:
  SIZE ExtentOf(std::string Text) const;
  void AutoSizeToText();
  bool WordWrap;
  bool AutoSize;
};

// Lets a check box or radio button (a BUTTON window) wrap its caption over several lines and
// grow to it, never below its current height; returns the change in height.
int GrowCheckToCaption(TControl& Box);

// ---- Buttons ----

struct TButtonArgs : TControlArgs {
  std::function<void()> OnClick;
  int ModalResult = 0;  // set on the form when clicked (modal dialogs)
};

class TButton : public TControl {
public:
  TButton(TWinContainer* Parent, const TButtonArgs& Args);
  // As a user's click: OnClick, then the modal result.
  void Click();
  void ShowAsDefault(bool Default);
  std::function<void()> OnClick;
  int ModalResult;

protected:
  void OnCommand(int NotifyCode) override;
};

struct TCheckArgs : TControlArgs {
  bool Checked = false;
  std::function<void()> OnClick;
  // Radio buttons: the first of each group (a group runs to the next button starting one).
  bool GroupStart = false;
};

class TCheckBox : public TControl {
public:
  TCheckBox(TWinContainer* Parent, const TCheckArgs& Args);
  bool Checked() const;
  void SetChecked(bool Checked);
  std::function<void()> OnClick;

protected:
  TCheckBox(TWinContainer* Parent, const TCheckArgs& Args, DWORD ButtonStyle);
  void OnCommand(int NotifyCode) override;
};

class TRadioButton : public TCheckBox {
public:
  TRadioButton(TWinContainer* Parent, const TCheckArgs& Args);
};

// ---- Edits ----

struct TEditArgs : TControlArgs {
  int MaxLength = 0;  // 0 = no limit
  char PasswordChar = 0;
  bool ReadOnly = false;
  std::function<void()> OnChange;
};

class TEdit : public TControl {
public:
  TEdit(TWinContainer* Parent, const TEditArgs& Args);
  void SelectAll();
  std::function<void()> OnChange;

protected:
  TEdit(TWinContainer* Parent, const TEditArgs& Args, DWORD Style);
  void OnCommand(int NotifyCode) override;
};

struct TMemoArgs : TEditArgs {
  bool WordWrap = true;
  bool VerticalScrollBar = false, HorizontalScrollBar = false;
};

// A multi-line edit; its text uses CR LF line breaks.
class TMemo : public TEdit {
public:
  TMemo(TWinContainer* Parent, const TMemoArgs& Args);
  void Clear() { SetText(""); }
  void AddLine(const std::string& Line);
  // The caret to the start, nothing selected, the first line shown.
  void MoveToStart();
};

// ---- Lists ----

struct TListArgs : TControlArgs {
  bool Sorted = false;
  std::vector<std::string> Items;
  std::function<void()> OnChange;  // the user changed the selected item
};

// The text of a list box's item; empty for an index out of range. Also for the list boxes the
// wizard draws itself.
std::string ListBoxItemText(HWND List, int Index);

class TListBox : public TControl {
public:
  TListBox(TWinContainer* Parent, const TListArgs& Args);
  int AddItem(const std::string& Item);
  void Clear();
  int Count() const;
  std::string Item(int Index) const;
  int ItemIndex() const;  // -1 = none
  void SetItemIndex(int Index);
  // Index of the first item equal to Text without regard to case, or -1.
  int FindItem(const std::string& Text) const;
  std::function<void()> OnChange;

protected:
  void OnCommand(int NotifyCode) override;
};

// A drop-down list; the design height is the height of the closed box.
class TComboBox : public TControl {
public:
  TComboBox(TWinContainer* Parent, const TListArgs& Args);
  int AddItem(const std::string& Item);
  void Clear();
  int Count() const;
  std::string Item(int Index) const;
  int ItemIndex() const;
  void SetItemIndex(int Index);
  std::function<void()> OnChange;

protected:
  void OnCommand(int NotifyCode) override;
};

}  // namespace cw
