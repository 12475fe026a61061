#include "forms/StandardControls.h"

#include <algorithm>

#include "common/Locale.h"
#include "forms/Form.h"

namespace cw {

// ---- TLabel ----

TLabel::TLabel(TWinContainer* Parent, const TLabelArgs& Args)
    : WordWrap(Args.WordWrap), AutoSize(Args.AutoSize) {
  const DWORD style = SS_NOPREFIX | (Args.WordWrap ? SS_LEFT : SS_LEFTNOWORDWRAP) |
                      (Args.PathEllipsis ? SS_PATHELLIPSIS : 0) | (Args.EndEllipsis ? SS_ENDELLIPSIS : 0);
  CreateWindowHandle(Parent, Args, "STATIC", style, 0);
  AutoSizeToText();
}

SIZE TLabel::ExtentOf(std::string text) const {
  // An empty label keeps the height of one line, and a text that ends in a line break keeps
  // the empty line after it (DrawText would not count it): that line is the gap to what follows.
  if (text.empty() || text.back() == '\n') text += " ";
  TWindowDC screen;
  TSelectObject font(screen.Get(), FontHandle());
  RECT r{0, 0, WordWrap ? Width() : 0x7FFF, 0};
  DrawTextA(screen.Get(), text.c_str(), static_cast<int>(text.size()), &r,
            DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS | (WordWrap ? DT_WORDBREAK : 0));
  return SIZE{r.right - r.left, r.bottom - r.top};
}

void TLabel::SetTextWithin(const std::string& Text) {
  std::string shown = Text;
  // Words come off the end until the rest and the ellipsis fit.
  while (ExtentOf(shown).cy > Height()) {
    const size_t space = shown.find_last_of(" \t\r\n", shown.size() > 3 ? shown.size() - 4 : 0);
    if (space == std::string::npos || space == 0) break;
    shown = shown.substr(0, shown.find_last_not_of(" \t\r\n", space) + 1) + "...";
  }
  SetText(shown);
}

int GrowCheckToCaption(TControl& Box) {
  HWND h = Box.Handle();
  SetWindowLongA(h, GWL_STYLE, GetWindowLongA(h, GWL_STYLE) | BS_MULTILINE);
  std::string text = Box.Text();
  if (text.empty()) text = " ";
  TWindowDC screen;
  TSelectObject font(screen.Get(), Box.FontHandle());
  // The caption's room is what the box and the gap after it leave.
  RECT r{0, 0, Box.Width() - GetSystemMetrics(SM_CXMENUCHECK) - 6, 0};
  DrawTextA(screen.Get(), text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_WORDBREAK);
  TEXTMETRICA metrics{};
  GetTextMetricsA(screen.Get(), &metrics);
  const int before = Box.Height();
  // One line keeps the box as it is; more lines add their height.
  const int extra = std::max(0, static_cast<int>(r.bottom - r.top - metrics.tmHeight));
  Box.SetHeight(before + extra);
  return Box.Height() - before;
}

int TLabel::AdjustHeight() {
  const int before = Height();
  SetHeight(TextExtent().cy);
  return Height() - before;
}

void TLabel::AutoSizeToText() {
  if (!AutoSize || !Handle()) return;
  const SIZE size = TextExtent();
  if (WordWrap)
    SetHeight(size.cy);
  else
    SetBounds(Left(), Top(), size.cx, size.cy);
}

void TLabel::OnTextChanged() {
  if (!WordWrap) AutoSizeToText();
  Invalidate();
}

void TLabel::OnFontChanged() {
  if (!WordWrap) AutoSizeToText();
}

// ---- TButton ----

TButton::TButton(TWinContainer* Parent, const TButtonArgs& Args)
    : OnClick(Args.OnClick), ModalResult(Args.ModalResult) {
  CreateWindowHandle(Parent, Args, "BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 0);
}

void TButton::Click() {
  // A copy: the handler may replace OnClick while it runs (a script page takes the buttons over).
  if (const std::function<void()> Handler = OnClick) Handler();
  if (ModalResult != 0)
    if (TForm* form = Form()) form->ModalResult = ModalResult;
}

void TButton::ShowAsDefault(bool Default) {
  SendMessageA(Handle(), BM_SETSTYLE, Default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

void TButton::OnCommand(int NotifyCode) {
  if (NotifyCode == BN_CLICKED) Click();
}

// ---- TCheckBox, TRadioButton ----

TCheckBox::TCheckBox(TWinContainer* Parent, const TCheckArgs& Args)
    : TCheckBox(Parent, Args, BS_AUTOCHECKBOX) {}

TCheckBox::TCheckBox(TWinContainer* Parent, const TCheckArgs& Args, DWORD ButtonStyle)
    : OnClick(Args.OnClick) {
  CreateWindowHandle(Parent, Args, "BUTTON", ButtonStyle | WS_TABSTOP | (Args.GroupStart ? WS_GROUP : 0), 0);
  SetChecked(Args.Checked);
}

bool TCheckBox::Checked() const { return SendMessageA(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED; }

void TCheckBox::SetChecked(bool Checked) {
  SendMessageA(Handle(), BM_SETCHECK, Checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TCheckBox::OnCommand(int NotifyCode) {
  if (NotifyCode == BN_CLICKED && OnClick) OnClick();
}

TRadioButton::TRadioButton(TWinContainer* Parent, const TCheckArgs& Args)
    : TCheckBox(Parent, Args, BS_AUTORADIOBUTTON) {}

// ---- TEdit, TMemo ----

TEdit::TEdit(TWinContainer* Parent, const TEditArgs& Args) : TEdit(Parent, Args, ES_AUTOHSCROLL) {}

TEdit::TEdit(TWinContainer* Parent, const TEditArgs& Args, DWORD Style) : OnChange(Args.OnChange) {
  if (Args.ReadOnly) Style |= ES_READONLY;
  if (Args.PasswordChar) Style |= ES_PASSWORD;
  CreateWindowHandle(Parent, Args, "EDIT", Style | WS_TABSTOP, WS_EX_CLIENTEDGE);
  SetColor(clWindow);
  if (Args.MaxLength > 0) SendMessageA(Handle(), EM_LIMITTEXT, Args.MaxLength, 0);
  if (Args.PasswordChar) SendMessageA(Handle(), EM_SETPASSWORDCHAR, static_cast<unsigned char>(Args.PasswordChar), 0);
}

void TEdit::SelectAll() { SendMessageA(Handle(), EM_SETSEL, 0, -1); }

void TEdit::OnCommand(int NotifyCode) {
  if (NotifyCode == EN_CHANGE && OnChange) OnChange();
}

namespace {
DWORD MemoStyle(const TMemoArgs& Args) {
  DWORD style = ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN;
  if (!Args.WordWrap) style |= ES_AUTOHSCROLL;
  if (Args.VerticalScrollBar) style |= WS_VSCROLL;
  if (Args.HorizontalScrollBar) style |= WS_HSCROLL;
  return style;
}
}  // namespace

TMemo::TMemo(TWinContainer* Parent, const TMemoArgs& Args) : TEdit(Parent, Args, MemoStyle(Args)) {}

void TMemo::AddLine(const std::string& Line) {
  std::string text = Text();
  SetText(text.empty() ? Line : text + "\r\n" + Line);
}

void TMemo::MoveToStart() {
  SendMessageA(Handle(), EM_SETSEL, 0, 0);
  SendMessageA(Handle(), EM_SCROLLCARET, 0, 0);
}

// ---- TListBox, TComboBox ----

namespace {
std::string ItemText(HWND List, UINT LenMsg, UINT TextMsg, int Index) {
  LRESULT n = SendMessageA(List, LenMsg, Index, 0);
  if (n < 0) return "";
  std::string s(static_cast<size_t>(n) + 1, '\0');
  n = SendMessageA(List, TextMsg, Index, reinterpret_cast<LPARAM>(s.data()));
  s.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return s;
}
}  // namespace

std::string ListBoxItemText(HWND List, int Index) { return ItemText(List, LB_GETTEXTLEN, LB_GETTEXT, Index); }

TListBox::TListBox(TWinContainer* Parent, const TListArgs& Args) : OnChange(Args.OnChange) {
  DWORD style = LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP;
  if (Args.Sorted) style |= LBS_SORT;
  CreateWindowHandle(Parent, Args, "LISTBOX", style, WS_EX_CLIENTEDGE);
  SetColor(clWindow);
  for (const auto& item : Args.Items) AddItem(item);
}

int TListBox::AddItem(const std::string& Item) {
  return static_cast<int>(SendMessageA(Handle(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Item.c_str())));
}
void TListBox::Clear() { SendMessageA(Handle(), LB_RESETCONTENT, 0, 0); }
int TListBox::Count() const { return static_cast<int>(SendMessageA(Handle(), LB_GETCOUNT, 0, 0)); }
std::string TListBox::Item(int Index) const { return ListBoxItemText(Handle(), Index); }
int TListBox::ItemIndex() const { return static_cast<int>(SendMessageA(Handle(), LB_GETCURSEL, 0, 0)); }
void TListBox::SetItemIndex(int Index) { SendMessageA(Handle(), LB_SETCURSEL, Index, 0); }

int TListBox::FindItem(const std::string& Text) const {
  for (int i = 0, n = Count(); i < n; ++i)
    if (AnsiSameText(Item(i), Text)) return i;
  return -1;
}

void TListBox::OnCommand(int NotifyCode) {
  if (NotifyCode == LBN_SELCHANGE && OnChange) OnChange();
}

TComboBox::TComboBox(TWinContainer* Parent, const TListArgs& Args) : OnChange(Args.OnChange) {
  TListArgs args = Args;
  args.Bounds.Height += 200;  // the window's height includes the dropped-down list
  DWORD style = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
  if (Args.Sorted) style |= CBS_SORT;
  CreateWindowHandle(Parent, args, "COMBOBOX", style, 0);
  SetColor(clWindow);
  for (const auto& item : Args.Items) AddItem(item);
}

int TComboBox::AddItem(const std::string& Item) {
  return static_cast<int>(SendMessageA(Handle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Item.c_str())));
}
void TComboBox::Clear() { SendMessageA(Handle(), CB_RESETCONTENT, 0, 0); }
int TComboBox::Count() const { return static_cast<int>(SendMessageA(Handle(), CB_GETCOUNT, 0, 0)); }
std::string TComboBox::Item(int Index) const { return ItemText(Handle(), CB_GETLBTEXTLEN, CB_GETLBTEXT, Index); }
int TComboBox::ItemIndex() const { return static_cast<int>(SendMessageA(Handle(), CB_GETCURSEL, 0, 0)); }
void TComboBox::SetItemIndex(int Index) { SendMessageA(Handle(), CB_SETCURSEL, Index, 0); }

void TComboBox::OnCommand(int NotifyCode) {
  if (NotifyCode == CBN_SELCHANGE && OnChange) OnChange();
}

}  // namespace cw
