#include "forms/LayoutControls.h"

#include "forms/Form.h"

namespace cw {

TPanel::TPanel(TWinContainer* Parent, const TPanelArgs& Args) {
  CreateWindowHandle(Parent, Args, RegisterControlClass("TPanel", 0), WS_CLIPCHILDREN,
                     WS_EX_CONTROLPARENT);
  if (Args.Color) SetColor(*Args.Color);
}

TNotebook::TNotebook(TWinContainer* Parent, const TNotebookArgs& Args)
    : Names(Args.Pages), PageBounds{0, 0, Args.Bounds.Width, Args.Bounds.Height}, Pages(Args.Pages.size()) {
  CreateWindowHandle(Parent, Args, RegisterControlClass("TNotebook", 0), WS_CLIPCHILDREN,
                     WS_EX_CONTROLPARENT);
  if (!Pages.empty()) SetPageIndex(0);
}

TPanel& TNotebook::Page(int Index) const {
  TPanel*& page = Pages.at(static_cast<size_t>(Index));
  if (!page) {
    TPanelArgs args;
    args.Name = Names[static_cast<size_t>(Index)];
    args.Bounds = PageBounds;
    args.Visible = false;
    page = const_cast<TNotebook*>(this)->Add<TPanel>(args);
  }
  return *page;
}

void TNotebook::SetPageIndex(int Index) {
  if (Index < 0 || Index >= PageCount() || Index == ActiveIndex) return;
  // Show the new page before hiding the old one, so the focus never falls into the hidden one.
  Page(Index).Show();
  if (ActiveIndex >= 0) Page(ActiveIndex).Hide();
  ActiveIndex = Index;
}

TPaintBox::TPaintBox(TWinContainer* Parent, const TPaintBoxArgs& Args) : OnPaint(Args.OnPaint) {
  CreateWindowHandle(Parent, Args, RegisterControlClass("TPaintBox", 0), 0, 0);
}

LRESULT TPaintBox::WndProc(UINT Msg, WPARAM WParam, LPARAM LParam) {
  switch (Msg) {
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      TPaintDC dc(Handle());
      RECT client;
      GetClientRect(Handle(), &client);
      if (OnPaint) OnPaint(dc.Get(), client);
      return 0;
    }
  }
  return TControl::WndProc(Msg, WParam, LParam);
}

TBevel::TBevel(TWinContainer* Parent, const TControlArgs& Args) {
  TControlArgs args = Args;
  args.Bounds.Height = 2;
  CreateWindowHandle(Parent, args, "STATIC", SS_ETCHEDHORZ, 0);
  // Wine widens an etched line by its edge when it makes it: back to the width asked for.
  if (const TForm* form = Form()) SetWidth(form->Scaled(args.Bounds.Width));
}

}  // namespace cw
