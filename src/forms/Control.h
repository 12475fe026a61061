#pragma once
// The base of the form layer: a control owns one window, created in code from a small argument
// struct; a container owns its child controls and hands the notifications that Windows sends to
// a parent (commands, notifications, colour requests) to the child they concern.
//
// Positions in argument structs are design pixels (text height 13); the form they sit on turns
// them into screen pixels with its scale (TForm::Scaled). Everything else is in screen pixels.
#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "forms/Font.h"
#include "forms/Gdi.h"

namespace cw {

class TForm;
class TWinContainer;

struct TDesignRect {
  int Left = 0, Top = 0, Width = 0, Height = 0;
};

// Where a control puts its text.
enum TAlignment { taLeftJustify, taRightJustify, taCenter };

struct TControlArgs {
  std::string Name;  // the component name; the test kit finds controls by it
  TDesignRect Bounds;
  std::string Text;
  bool Visible = true;
  bool Enabled = true;
};

// The arguments of a control with its component name, its place in design pixels and its text.
template <typename TArgs>
TArgs Placed(const std::string& Name, TDesignRect Bounds, const std::string& Text = {}) {
  TArgs a;
  a.Name = Name;
  a.Bounds = Bounds;
  a.Text = Text;
  return a;
}

class TControl {
public:
  virtual ~TControl();
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;

  HWND Handle() const { return H; }
  const std::string& Name() const { return ControlName; }
  TWinContainer* Parent() const { return ParentControl; }
  // The form the control sits on (a form is its own).
  virtual TForm* Form() const;

  // Geometry in screen pixels, relative to the parent's client area.
  RECT BoundsRect() const;
  int Left() const { return BoundsRect().left; }
  int Top() const { return BoundsRect().top; }
  int Width() const;
  int Height() const;
  void SetBounds(int Left, int Top, int Width, int Height);
  void SetTop(int Top);
  void SetLeft(int Left);
  void SetWidth(int Width);
  void SetHeight(int Height);
  // The moves of controls below a label that grew by Delta.
  void IncTop(int Delta) { SetTop(Top() + Delta); }
  void IncTopDecHeight(int Delta);

  bool Visible() const;
  void SetVisible(bool Visible);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  bool Enabled() const;
  void SetEnabled(bool Enabled);

  std::string Text() const;
  virtual void SetText(const std::string& Text);

  void SetFocus();
  bool Focused() const;
  bool CanFocus() const;  // visible and enabled, and so are all its parents
  void Invalidate();
  void Repaint();  // invalidates and paints at once

  // Colour: without one of its own a control takes its parent's.
  TColor Color() const;
  void SetColor(TColor Color);
  void ClearColor();

  // Font: without one of its own a control uses its form's dialog font.
  const TFontSpec& FontSpec() const;
  HFONT FontHandle() const;
  void SetFont(const TFontSpec& Desc);
  void SetBold(bool Bold);  // the current font, bold or not

  intptr_t Tag = 0;

protected:
  TControl() = default;
  // Creates the window as a child of Parent, its bounds in design pixels scaled by the form;
  // or, for a form (Parent == nullptr), as a top-level window owned by Owner, its bounds in
  // screen pixels.
  void CreateWindowHandle(TWinContainer* Parent, const TControlArgs& Args, const char* ClassName,
                          DWORD Style, DWORD ExStyle, HWND Owner = nullptr);
  // A child control's window made again, of another class: the same place, name, visibility,
  // state and font, and the same place in the tab order; the text is empty.
  void RecreateWindowHandle(const char* ClassName, DWORD Style, DWORD ExStyle);
  // For controls of a window class of our own: the window procedure's dispatch target.
  virtual LRESULT WndProc(UINT Msg, WPARAM WParam, LPARAM LParam);

  // Notifications reflected by the parent.
  virtual void OnCommand(int NotifyCode) {}
  virtual bool OnNotify(NMHDR& Header, LRESULT& Result) { return false; }
  virtual HBRUSH OnCtlColor(HDC DC);
  // Owner drawing, reflected by the parent; true when the control drew (or measured) the item.
  virtual bool OnDrawItem(const DRAWITEMSTRUCT& Item) { return false; }
  virtual bool OnMeasureItem(MEASUREITEMSTRUCT& Item) { return false; }
  virtual void OnFontChanged() {}
  virtual void OnTextChanged() {}

  HBRUSH ColorBrush();
  // For a control over a system window class: its messages go through WndProc from now on,
  // whose default hands them to the class's own procedure.
  void SubclassWindow();

private:
  friend class TWinContainer;
  friend LRESULT CALLBACK ControlWindowProc(HWND, UINT, WPARAM, LPARAM);
  void ApplyFont();
  void Detach();
  void MakeWindow(const char* ClassName, DWORD Style, DWORD ExStyle, const RECT& R, HWND ParentWindow, HMENU Id,
                  const std::string& Text);

  HWND H = nullptr;
  bool OwnWindowClass = false;
  WNDPROC ClassWindowProc = nullptr;  // the system class's procedure of a subclassed window
  std::string ControlName;
  TWinContainer* ParentControl = nullptr;
  std::optional<TColor> OwnColor;
  TBrushHandle Brush;
  TColor BrushColor = 0;
  std::optional<TFontSpec> OwnFontSpec;
  TFontHandle OwnFont;
  ATOM NameAtom = 0;
};

// The control whose window this is, or nullptr for windows of other code.
TControl* ControlFromHandle(HWND Window);

// Registers (once) a window class of our own that dispatches to TControl::WndProc.
const char* RegisterControlClass(const char* ClassName, UINT ClassStyle = CS_DBLCLKS);

// A control that holds child controls and paints its background in its colour.
class TWinContainer : public TControl {
public:
  ~TWinContainer() override;

  // Creates a child control: Add<TButton>(TButtonArgs{...}).
  template <typename TChild, typename TArgs>
  TChild* Add(const TArgs& Args) {
    auto child = std::make_unique<TChild>(this, Args);
    TChild* raw = child.get();
    Children.push_back(std::move(child));
    return raw;
  }
  // Destroys one child control (for controls made and dropped at run time).
  void Remove(TControl* Child);

  const std::vector<std::unique_ptr<TControl>>& Controls() const { return Children; }
  // Calls Visit for every control below this one, depth first.
  template <typename F>
  void ForEachControl(F Visit) const {
    for (const auto& c : Children) {
      Visit(*c);
      if (auto* container = dynamic_cast<TWinContainer*>(c.get())) container->ForEachControl(Visit);
    }
  }

protected:
  TWinContainer() = default;
  LRESULT WndProc(UINT Msg, WPARAM WParam, LPARAM LParam) override;
  // A command without a control (menu, accelerator, IDOK / IDCANCEL of the dialog keys).
  virtual void OnMenuCommand(int Id) {}
  void DestroyChildren();

private:
  std::vector<std::unique_ptr<TControl>> Children;
};

}  // namespace cw
