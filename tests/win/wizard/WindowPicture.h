#pragma once
// Saves what a window shows on the screen as a 24-bit BMP, for looking at the drawn controls
// (the test kit's picture of a window, taken after the window has drawn itself).
#include <windows.h>

#include <string>

#include "Controls.h"

namespace cw::test {

inline bool SaveWindowPicture(HWND Window, const std::string& FileName) {
  RedrawWindow(Window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  return testkit::SnapWindow(Window, FileName);
}

}  // namespace cw::test
