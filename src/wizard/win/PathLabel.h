#pragma once
// TNewPathLabel: a label that shows a path shortened with "...\" until it fits its width
// (FitPathToWidth of wizard/FolderPaths.h).
#include <windows.h>

#include <string>

#include "forms/Control.h"

namespace cw {

struct TNewPathLabelArgs : TControlArgs {
  TAlignment Alignment = taLeftJustify;
  bool Transparent = false;
  bool WordWrap = false;
};

class TNewPathLabel : public TControl {
public:
  TNewPathLabel(TWinContainer* Parent, const TNewPathLabelArgs& Args);
  // The text as it is drawn at the label's width.
  std::string DisplayText() const;
  TAlignment Alignment;
  bool Transparent;
  bool WordWrap;

protected:
  LRESULT WndProc(UINT Msg, WPARAM WParam, LPARAM LParam) override;
  void OnTextChanged() override { Invalidate(); }
  void OnFontChanged() override { Invalidate(); }

private:
  void Paint(HDC DC);
};

}  // namespace cw
