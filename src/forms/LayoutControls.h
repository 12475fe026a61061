#pragma once
// Containers and drawn controls: panels, notebooks (groups of child windows of which one is
// shown), paint boxes and bevel lines.
#include <functional>
#include <string>
#include <vector>

#include "forms/Control.h"

namespace cw {

struct TPanelArgs : TControlArgs {
  std::optional<TColor> Color;  // none: the parent's
};

// A plain container window.
class TPanel : public TWinContainer {
public:
  TPanel(TWinContainer* Parent, const TPanelArgs& Args);
};

struct TNotebookArgs : TControlArgs {
  std::vector<std::string> Pages;  // page names, in page order
};

// Pages stacked on one another, each a panel filling the notebook; only the active one is
// visible, so only its controls take part in tabbing. A page's panel is made when it is first
// asked for (a wizard's pages are many, and most are not needed before the first is shown).
class TNotebook : public TWinContainer {
public:
  TNotebook(TWinContainer* Parent, const TNotebookArgs& Args);
  int PageCount() const { return static_cast<int>(Names.size()); }
  TPanel& Page(int Index) const;
  int PageIndex() const { return ActiveIndex; }
  void SetPageIndex(int Index);

private:
  std::vector<std::string> Names;
  TDesignRect PageBounds;
  mutable std::vector<TPanel*> Pages;  // nullptr until made
  int ActiveIndex = -1;
};

struct TPaintBoxArgs : TControlArgs {
  // Paints the whole client area (nothing is erased before).
  std::function<void(HDC DC, const RECT& Client)> OnPaint;
};

class TPaintBox : public TControl {
public:
  TPaintBox(TWinContainer* Parent, const TPaintBoxArgs& Args);
  std::function<void(HDC DC, const RECT& Client)> OnPaint;

protected:
  LRESULT WndProc(UINT Msg, WPARAM WParam, LPARAM LParam) override;
};

// An etched horizontal line along the top of its bounds.
class TBevel : public TControl {
public:
  TBevel(TWinContainer* Parent, const TControlArgs& Args);
};

}  // namespace cw
