#pragma once
// The small pictures of the folder and drive lists and how their owner-drawn items are drawn:
// a normal and a selected rendering of each picture, made from the shell's small icons or from
// our own bitmaps, the item's colours, its picture and its text.
#include <windows.h>
#include <commctrl.h>

#include <string>

#include "forms/Gdi.h"

namespace cw {

// A normal and a selected rendering of one small picture.
struct TPicturePair {
  TBitmapHandle Normal, Selected;
  int Width = 0, Height = 0;
  explicit operator bool() const { return static_cast<bool>(Normal); }
  void Reset();
};

// Copies Bitmap to (X, Y) on DC, leaving out the pixels of colour Transparent.
void DrawTransparentBitmap(HDC DC, int X, int Y, HBITMAP Bitmap, int Width, int Height, COLORREF Transparent);

// Whether the pictures come from the shell's small icons (new-style controls and COM
// available); decided once.
bool UseShellIcons();

// The shell's image list of small icons.
HIMAGELIST SmallSystemImageList();
// The pair of renderings of a shell icon, over Back and over the highlight colour.
TPicturePair ShellIconPictures(HIMAGELIST List, int Index, COLORREF Back);
// The pair of renderings of one of our resource bitmaps ("95" appended for new-style controls);
// empty when the program carries no such bitmap.
TPicturePair ResourcePictures(const std::string& Name, COLORREF Back);

// One owner-drawn item of the folder and drive lists: made, it has selected the list's font and
// filled the background (the highlight when the item is drawn selected); Draw then puts the
// picture Indent pixels from the left, centred in the item's height, and the text after it.
class TListItemPainter {
public:
  TListItemPainter(const DRAWITEMSTRUCT& Item, HFONT Font);
  TListItemPainter(const TListItemPainter&) = delete;
  TListItemPainter& operator=(const TListItemPainter&) = delete;

  int Index() const { return static_cast<int>(Item.itemID); }
  bool Selected() const { return (Item.itemState & ODS_SELECTED) != 0; }
  void Draw(const TPicturePair& Picture, int Indent, const std::string& Text);

private:
  const DRAWITEMSTRUCT& Item;
  TSelectObject FontSelection;
};

// Item height of the owner-drawn lists: the font's height, at least 16.
int ItemHeightForFont(HFONT Font);

}  // namespace cw
