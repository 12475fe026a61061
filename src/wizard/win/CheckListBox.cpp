/*
 * Builds a check list on an owner-drawn system list box. The list box holds the texts, and an
 * item's data points at its state record, which is made at the first write; an item without one
 * reads as unchecked and enabled. Mouse and key messages are caught in WndProc and end in
 * ToggleByUser, which changes the record, repaints the box and reports the change, while the
 * program's own setters report nothing. OnDrawItem paints from the same records, and it must agree
 * with the mouse hit test on where the box lies.
 */
#include "wizard/win/CheckListBox.h"

#include <algorithm>

#include "forms/StandardControls.h"

namespace cw {

namespace {

constexpr int MinItemHeight = 16;
constexpr int SystemCheckBoxes = 32759;  // OBM_CHECKBOXES: 4 x 3 images of a check box

void DrawTextIn(HDC DC, const std::string& Text, RECT R, UINT Extra) {
  DrawTextA(DC, Text.c_str(), static_cast<int>(Text.size()), &R,
            DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | Extra);
}

}  // namespace

TNewCheckListBox::TNewCheckListBox(TWinContainer* Parent, const TNewCheckListBoxArgs& Args)
    : AllowGrayed(Args.AllowGrayed), OnClickCheck(Args.OnClickCheck), Gap(Args.Offset), FlatLook(Args.Flat) {
  if (HBITMAP boxes = LoadBitmapA(nullptr, MAKEINTRESOURCEA(SystemCheckBoxes))) {
    BITMAP info{};
    GetObjectA(boxes, sizeof info, &info);
    // The bitmap is a grid, so one image is a quarter of its width and a third of its height: 52 x
    // 39 gives 13 x 13. If it can't be loaded, the 13 x 13 defaults stay.
    BoxWidth = info.bmWidth / 4;
    BoxHeight = info.bmHeight / 3;
    DeleteObject(boxes);
  }
  // LBS_HASSTRINGS makes the list box keep the texts itself, which leaves the item data free for
  // the state pointers.
  CreateWindowHandle(Parent, Args, "LISTBOX",
                     LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL |
                         WS_TABSTOP,
                     WS_EX_CLIENTEDGE);
  SubclassWindow();
  SetColor(clWindow);
  OnFontChanged();
}

int TNewCheckListBox::AddItem(const std::string& Text) { return InsertItem(-1, Text); }

int TNewCheckListBox::InsertItem(int Index, const std::string& Text) {
  return static_cast<int>(SendMessageA(Handle(), LB_INSERTSTRING, Index, reinterpret_cast<LPARAM>(Text.c_str())));
}

void TNewCheckListBox::DeleteItem(int Index) {
  // Looked up before the deletion, since the item's data goes with it. The record is freed only if
  // the deletion succeeded; null, for an item never written to, matches no record.
  const TItemState* state = FindState(Index);
  if (SendMessageA(Handle(), LB_DELETESTRING, Index, 0) == LB_ERR) return;
  std::erase_if(States, [state](const auto& s) { return s.get() == state; });
}

void TNewCheckListBox::Clear() {
  // Emptied first, so that no item is left pointing at a freed record.
  SendMessageA(Handle(), LB_RESETCONTENT, 0, 0);
  States.clear();
}

int TNewCheckListBox::Count() const { return static_cast<int>(SendMessageA(Handle(), LB_GETCOUNT, 0, 0)); }

std::string TNewCheckListBox::Item(int Index) const { return ListBoxItemText(Handle(), Index); }

int TNewCheckListBox::ItemIndex() const { return static_cast<int>(SendMessageA(Handle(), LB_GETCURSEL, 0, 0)); }
void TNewCheckListBox::SetItemIndex(int Index) { SendMessageA(Handle(), LB_SETCURSEL, Index, 0); }
int TNewCheckListBox::ItemHeight() const { return static_cast<int>(SendMessageA(Handle(), LB_GETITEMHEIGHT, 0, 0)); }

RECT TNewCheckListBox::ItemRect(int Index) const {
  RECT r{};
  SendMessageA(Handle(), LB_GETITEMRECT, Index, reinterpret_cast<LPARAM>(&r));
  return r;
}

const TNewCheckListBox::TItemState* TNewCheckListBox::FindState(int Index) const {
  if (Index < 0 || Index >= Count()) return nullptr;
  // A new item's data is 0, which comes back as null and makes the readers use their defaults.
  const LRESULT data = SendMessageA(Handle(), LB_GETITEMDATA, Index, 0);
  return data == LB_ERR ? nullptr : reinterpret_cast<const TItemState*>(data);
}

TNewCheckListBox::TItemState* TNewCheckListBox::StateOf(int Index) {
  if (Index < 0 || Index >= Count()) return nullptr;
  if (auto* state = const_cast<TItemState*>(FindState(Index))) return state;
  // Records are allocated one by one, so the pointers in the items stay valid when the vector
  // grows or loses others.
  States.push_back(std::make_unique<TItemState>());
  SendMessageA(Handle(), LB_SETITEMDATA, Index, reinterpret_cast<LPARAM>(States.back().get()));
  return States.back().get();
}

bool TNewCheckListBox::Checked(int Index) const { return State(Index) != cbUnchecked; }

void TNewCheckListBox::SetChecked(int Index, bool Checked) { SetState(Index, Checked ? cbChecked : cbUnchecked); }

TCheckBoxState TNewCheckListBox::State(int Index) const {
  const TItemState* state = FindState(Index);
  return state ? state->State : cbUnchecked;
}

void TNewCheckListBox::SetState(int Index, TCheckBoxState Value) {
  TItemState* state = StateOf(Index);
  if (!state || state->State == Value) return;
  state->State = Value;
  InvalidateCheck(Index);
}

bool TNewCheckListBox::ItemEnabled(int Index) const {
  const TItemState* state = FindState(Index);
  return state ? state->Enabled : true;
}

void TNewCheckListBox::SetItemEnabled(int Index, bool Enabled) {
  TItemState* state = StateOf(Index);
  if (!state || state->Enabled == Enabled) return;
  state->Enabled = Enabled;
  InvalidateCheck(Index);
}

void* TNewCheckListBox::ItemObject(int Index) const {
  const TItemState* state = FindState(Index);
  return state ? state->Obj : nullptr;
}

void TNewCheckListBox::SetItemObject(int Index, void* Object) {
  if (TItemState* state = StateOf(Index)) state->Obj = Object;
}

std::string TNewCheckListBox::SubItem(int Index) const {
  const TItemState* state = FindState(Index);
  return state ? state->SubItem : std::string();
}

void TNewCheckListBox::SetSubItem(int Index, const std::string& Text) {
  if (TItemState* state = StateOf(Index)) state->SubItem = Text;
}

void TNewCheckListBox::SetFlat(bool Value) {
  if (Value == FlatLook) return;
  FlatLook = Value;
  Invalidate();
}

void TNewCheckListBox::SetOffset(int Value) {
  if (Value == Gap) return;
  Gap = Value;
  Invalidate();
}

void TNewCheckListBox::InvalidateCheck(int Index) {
  // The repainted square is one item height wide: with offset 4 and height 16 it spans x 4 to 20,
  // which covers a 13-pixel box.
  RECT r = ItemRect(Index);
  r.left += Gap;
  r.right = r.left + ItemHeight();
  InvalidateRect(Handle(), &r, FALSE);
}

// Without AllowGrayed the user alternates between unchecked and checked; with it the cycle is
// unchecked, grayed, checked, unchecked. An item the program has grayed goes to checked either
// way. The new state is stored before OnClickCheck runs, so the handler can read it.
void TNewCheckListBox::ToggleByUser(int Index) {
  if (!IsWindowEnabled(Handle()) || !ItemEnabled(Index)) return;
  TItemState* state = StateOf(Index);
  if (!state) return;
  switch (state->State) {
    case cbUnchecked: state->State = AllowGrayed ? cbGrayed : cbChecked; break;
    case cbChecked: state->State = cbUnchecked; break;
    case cbGrayed: state->State = cbChecked; break;
  }
  InvalidateCheck(Index);
  if (OnClickCheck) OnClickCheck(Index);
}

void TNewCheckListBox::MouseDown(UINT Msg, LPARAM LParam) {
  const int x = static_cast<short>(LOWORD(LParam)), y = static_cast<short>(HIWORD(LParam));
  const LRESULT hit = SendMessageA(Handle(), LB_ITEMFROMPOINT, 0, MAKELPARAM(x, y));
  if (HIWORD(hit)) return;  // below the last item
  const int index = LOWORD(hit);
  const RECT r = ItemRect(index);
  // LB_ITEMFROMPOINT names the nearest item even for a point in the empty space under the last
  // one, so the item's rectangle decides.
  if (y < r.top || y >= r.bottom) return;
  const int boxLeft = r.left + Gap;
  // The clickable width follows the item height, not the box width: offset 4 and height 16 accept
  // x from 4 to 17.
  const bool onBox = x >= boxLeft && x < boxLeft + (r.bottom - r.top) - 2;
  if (Msg == WM_LBUTTONDBLCLK || onBox) ToggleByUser(index);
}

LRESULT TNewCheckListBox::WndProc(UINT Msg, WPARAM WParam, LPARAM LParam) {
  // The test kit reads the items' states from outside the program: the state in the low byte,
  // 0x100 for an enabled item, 0x200 to tell a checklist box from a plain list box.
  static const UINT itemStateQuery = RegisterWindowMessageA("CwCheckListItemState");
  if (Msg == itemStateQuery) {
    const int index = static_cast<int>(WParam);
    // An enabled, checked item answers 0x301; an index out of range answers 0x300, from the
    // defaults.
    return State(index) | (ItemEnabled(index) ? 0x100 : 0) | 0x200;
  }
  switch (Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      // Runs before the base class handles the press, so the toggle comes before the selection
      // moves. The second press of a double click arrives as WM_LBUTTONDBLCLK: on the text a
      // double click toggles once in all, on the box once for each press.
      MouseDown(Msg, LParam);
      break;
    case WM_KEYDOWN:
      if (WParam == VK_SPACE && ItemIndex() != -1) ToggleByUser(ItemIndex());
      break;
  }
  return TControl::WndProc(Msg, WParam, LParam);
}

bool TNewCheckListBox::OnDrawItem(const DRAWITEMSTRUCT& Draw) {
  // Sent for an empty list, which has no item to paint.
  if (Draw.itemID == static_cast<UINT>(-1)) return true;
  if (OnDrawItemHook) {
    OnDrawItemHook(Draw);
    return true;
  }
  const int index = static_cast<int>(Draw.itemID);
  const RECT& r = Draw.rcItem;
  HDC dc = Draw.hDC;
  TSelectObject font(dc, FontHandle());
  const bool selected = (Draw.itemState & ODS_SELECTED) != 0;
  const bool disabled = !IsWindowEnabled(Handle()) || !ItemEnabled(index);

  // The box's strip in the window colour, the selection only to the right of it.
  TBrushHandle window(CreateSolidBrush(GetSysColor(COLOR_WINDOW)));
  // With offset 4 and a 13-pixel box the strip is 21 pixels wide and ends exactly where the text
  // area begins.
  RECT strip{r.left, r.top, r.left + BoxWidth + 2 * Gap, r.bottom};
  FillRect(dc, &strip, window.Get());

  RECT box{r.left + Gap, r.top + (r.bottom - r.top - BoxHeight) / 2, 0, 0};
  box.right = box.left + BoxWidth;
  box.bottom = box.top + BoxHeight;
  // Indexed by TCheckBoxState, so the order must match the enum.
  static constexpr UINT StateFlags[] = {DFCS_BUTTONCHECK, DFCS_CHECKED, DFCS_CHECKED | DFCS_BUTTON3STATE};
  const UINT flags = StateFlags[State(index)] | (disabled ? DFCS_INACTIVE : 0);
  if (FlatLook) {
    // The system box without its 3-D border, framed by a one-pixel line instead.
    HRGN previous = CreateRectRgn(0, 0, 0, 0);
    const bool hadClip = GetClipRgn(dc, previous) == 1;
    IntersectClipRect(dc, box.left + 2, box.top + 2, box.right - 2, box.bottom - 2);
    RECT whole = box;
    DrawFrameControl(dc, &whole, DFC_BUTTON, flags);
    // The earlier clipping must return before the frame is drawn: the frame lies one pixel inside
    // the box but the clip two, which would cut it off. A null region means no clipping, as
    // before.
    SelectClipRgn(dc, hadClip ? previous : nullptr);
    DeleteObject(previous);
    TGdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW)));
    TSelectObject selectPen(dc, pen.Get());
    TSelectObject selectBrush(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, box.left + 1, box.top + 1, box.right - 1, box.bottom - 1);
  } else {
    RECT whole = box;
    DrawFrameControl(dc, &whole, DFC_BUTTON, flags);
  }

  RECT text{box.right + Gap, r.top, r.right, r.bottom};
  TBrushHandle back(CreateSolidBrush(GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW)));
  FillRect(dc, &text, back.Get());
  text.left += 1;
  SetBkMode(dc, TRANSPARENT);
  const int color = selected ? COLOR_HIGHLIGHTTEXT : disabled ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT;
  SetTextColor(dc, GetSysColor(color));
  const std::string sub = SubItem(index);
  if (!sub.empty()) {
    SIZE size{};
    GetTextExtentPoint32A(dc, sub.c_str(), static_cast<int>(sub.size()), &size);
    // A 30-pixel sub-item with offset 4 takes 38 pixels from the caption, which leaves 8 between
    // the two.
    const int w = size.cx + 2 * Gap;
    // Clipped to the text area, so a sub-item too long for the item never covers the box.
    RECT subRect{std::max(text.right - w + Gap, text.left), text.top, text.right, text.bottom};
    DrawTextA(dc, sub.c_str(), static_cast<int>(sub.size()), &subRect,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_RIGHT);
    text.right -= w;
  }
  if (text.right > text.left) DrawTextIn(dc, Item(index), text, DT_END_ELLIPSIS);
  if (Draw.itemState & ODS_FOCUS) DrawFocusRect(dc, &text);
  return true;
}

void TNewCheckListBox::OnFontChanged() {
  if (!Handle()) return;
  TWindowDC screen;
  TSelectObject font(screen.Get(), FontHandle());
  SIZE size{};
  GetTextExtentPoint32A(screen.Get(), " ", 1, &size);
  // The font's height counts only above the minimum: text 13 pixels high gives items of 16, text
  // 20 high gives 20.
  SendMessageA(Handle(), LB_SETITEMHEIGHT, 0, std::max<int>(size.cy, MinItemHeight));
}

}  // namespace cw
