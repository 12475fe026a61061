#pragma once
// The small pictures of the folder and drive lists and how their owner-drawn items are drawn:
// a normal and a selected rendering of each picture, made from the shell's small icons or from
// our own bitmaps, the item's colours, its picture and its text.
#include <windows.h>
#include <commctrl.h>

#include <string>

#include "forms/Gdi.h"

namespace cw {

// The width an item leaves for a picture it does not have.
constexpr int NoPictureWidth = 16;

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

// Draws the picture at Left, centred in the item's height.
void DrawPicture(HDC DC, const TPicturePair& Picture, bool Selected, int Left, const RECT& Item);
// The owner-draw colours of an item: the highlight when it is drawn selected.
void PrepareItem(HDC DC, const RECT& Item, bool Selected, COLORREF Back);
void DrawItemText(HDC DC, const std::string& Text, RECT R);
// Item height of the owner-drawn lists: the font's height, at least 16.
int ItemHeightForFont(HFONT Font);

}  // namespace cw
