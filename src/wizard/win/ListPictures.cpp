#include "wizard/win/ListPictures.h"

#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>

#include <algorithm>
#include <functional>

#include "common/RunState.h"
#include "common/win/ComUse.h"
#include "common/win/SystemLibrary.h"

namespace cw {

namespace {

constexpr int MinItemHeight = 16;
// The width an item leaves for a picture it does not have.
constexpr int NoPictureWidth = 16;

// COM for the shell's icons, taken once for the whole program (it ends with the program).
struct TShellIconState {
  bool Use = false;
  TShellIconState() { Use = Platform.UsingNewGUI && TryUseCom(); }
};

// A bitmap of Width x Height filled with Back on which Draw paints.
TBitmapHandle MakeRendering(int Width, int Height, COLORREF Back, const std::function<void(HDC)>& Draw) {
  TWindowDC screen;
  TBitmapHandle bitmap(CreateCompatibleBitmap(screen.Get(), Width, Height));
  TMemoryDC dc(screen.Get());
  TSelectObject select(dc.Get(), bitmap.Get());
  TBrushHandle brush(CreateSolidBrush(Back));
  RECT r{0, 0, Width, Height};
  FillRect(dc.Get(), &r, brush.Get());
  Draw(dc.Get());
  return bitmap;
}

void DrawPicture(HDC DC, const TPicturePair& Picture, bool Selected, int Left, const RECT& Item) {
  TMemoryDC source(DC);
  TSelectObject select(source.Get(), (Selected ? Picture.Selected : Picture.Normal).Get());
  BitBlt(DC, Left, (Item.top + Item.bottom - Picture.Height) / 2, Picture.Width, Picture.Height,
         source.Get(), 0, 0, SRCCOPY);
}

// The owner-draw colours of an item: the highlight when it is drawn selected.
void PrepareItem(HDC DC, const RECT& Item, bool Selected, COLORREF Back) {
  const COLORREF fill = Selected ? GetSysColor(COLOR_HIGHLIGHT) : Back;
  TBrushHandle brush(CreateSolidBrush(fill));
  FillRect(DC, &Item, brush.Get());
  SetBkMode(DC, TRANSPARENT);
  SetTextColor(DC, GetSysColor(Selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
}

void DrawItemText(HDC DC, const std::string& Text, RECT R) {
  DrawTextA(DC, Text.c_str(), static_cast<int>(Text.size()), &R, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

}  // namespace

HIMAGELIST SmallSystemImageList() {
  SHFILEINFOA info{};
  return reinterpret_cast<HIMAGELIST>(SHGetFileInfoA(
      "", 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_USEFILEATTRIBUTES));
}

TPicturePair ShellIconPictures(HIMAGELIST List, int Index, COLORREF Back) {
  // The common controls library is loaded at first use (see common/win/SystemLibrary.h).
  using TGetIconSize = BOOL(WINAPI*)(HIMAGELIST, int*, int*);
  using TDrawEx = BOOL(WINAPI*)(HIMAGELIST, int, HDC, int, int, int, int, COLORREF, COLORREF, UINT);
  static const auto GetIconSize = CommonControlsProc<TGetIconSize>("ImageList_GetIconSize");
  static const auto DrawEx = CommonControlsProc<TDrawEx>("ImageList_DrawEx");
  TPicturePair pair;
  if (GetIconSize) GetIconSize(List, &pair.Width, &pair.Height);
  auto draw = [&](HDC DC) {
    if (DrawEx) DrawEx(List, Index, DC, 0, 0, pair.Width, pair.Height, CLR_NONE, CLR_NONE, ILD_NORMAL);
  };
  pair.Normal = MakeRendering(pair.Width, pair.Height, Back, draw);
  pair.Selected = MakeRendering(pair.Width, pair.Height, GetSysColor(COLOR_HIGHLIGHT), draw);
  return pair;
}

TPicturePair ResourcePictures(const std::string& Name, COLORREF Back) {
  TPicturePair pair;
  const std::string resource = Platform.UsingNewGUI ? Name + "95" : Name;
  TBitmapHandle bitmap(static_cast<HBITMAP>(
      LoadImageA(GetModuleHandleA(nullptr), resource.c_str(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
  if (!bitmap) return pair;
  BITMAP info{};
  GetObjectA(bitmap.Get(), sizeof info, &info);
  pair.Width = info.bmWidth;
  pair.Height = info.bmHeight;
  COLORREF transparent = 0;
  {
    TWindowDC screen;
    TMemoryDC source(screen.Get());
    TSelectObject select(source.Get(), bitmap.Get());
    transparent = GetPixel(source.Get(), 0, pair.Height - 1);  // the bottom-left pixel
  }
  auto draw = [&](HDC DC) { DrawTransparentBitmap(DC, 0, 0, bitmap.Get(), pair.Width, pair.Height, transparent); };
  pair.Normal = MakeRendering(pair.Width, pair.Height, Back, draw);
  pair.Selected = MakeRendering(pair.Width, pair.Height, GetSysColor(COLOR_HIGHLIGHT), draw);
  return pair;
}

TListItemPainter::TListItemPainter(const DRAWITEMSTRUCT& Item, HFONT Font)
    : Item(Item), FontSelection(Item.hDC, Font) {
  PrepareItem(Item.hDC, Item.rcItem, Selected(), ColorToRGB(clWindow));
}

void TListItemPainter::Draw(const TPicturePair& Picture, int Indent, const std::string& Text) {
  if (Picture) DrawPicture(Item.hDC, Picture, Selected(), Item.rcItem.left + Indent, Item.rcItem);
  RECT text = Item.rcItem;
  text.left += (Picture ? Picture.Width : NoPictureWidth) + Indent + 4;
  DrawItemText(Item.hDC, Text, text);
}

int ItemHeightForFont(HFONT Font) {
  TWindowDC screen;
  TSelectObject select(screen.Get(), Font);
  TEXTMETRICA tm{};
  GetTextMetricsA(screen.Get(), &tm);
  return std::max<int>(tm.tmHeight, MinItemHeight);
}

void DrawTransparentBitmap(HDC DC, int X, int Y, HBITMAP Bitmap, int Width, int Height, COLORREF Transparent) {
  TMemoryDC source(DC);
  TSelectObject selectSource(source.Get(), Bitmap);
  TBitmapHandle mask(CreateBitmap(Width, Height, 1, 1, nullptr));
  TMemoryDC maskDC(DC);
  TSelectObject selectMask(maskDC.Get(), mask.Get());
  SetBkColor(source.Get(), Transparent);
  BitBlt(maskDC.Get(), 0, 0, Width, Height, source.Get(), 0, 0, SRCCOPY);  // 1 where transparent
  const COLORREF oldBack = SetBkColor(DC, RGB(255, 255, 255));
  const COLORREF oldText = SetTextColor(DC, RGB(0, 0, 0));
  BitBlt(DC, X, Y, Width, Height, source.Get(), 0, 0, SRCINVERT);
  BitBlt(DC, X, Y, Width, Height, maskDC.Get(), 0, 0, SRCAND);
  BitBlt(DC, X, Y, Width, Height, source.Get(), 0, 0, SRCINVERT);
  SetBkColor(DC, oldBack);
  SetTextColor(DC, oldText);
}

void TPicturePair::Reset() {
  Normal.Reset();
  Selected.Reset();
  Width = Height = 0;
}

bool UseShellIcons() {
  static TShellIconState state;
  return state.Use;
}

}  // namespace cw
