#pragma once
// A form: a top-level window holding controls, with its dialog font and design-pixel scale,
// the dialog keys (Tab, Enter for the default button, Escape for the cancel button), the close
// protocol (CloseQuery, then OnClose) and modal showing.
#include <windows.h>

#include <string>

#include "forms/Control.h"

namespace cw {

class TButton;

enum TBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog };
enum TCloseAction { caNone, caHide, caFree };
enum TModalResult { mrNone = 0, mrOk = IDOK, mrCancel = IDCANCEL, mrYes = IDYES, mrNo = IDNO };

struct TFormArgs {
  std::string ClassName;  // window class; one per kind of form, so a form can be found by it
  std::string Name;
  std::string Caption;
  TBorderStyle BorderStyle = bsSizeable;
  bool SystemMenu = true, MinimizeBox = true, MaximizeBox = true;
  int ClientWidth = 0, ClientHeight = 0;  // design pixels
  TColor Color = clBtnFace;
  HWND Owner = nullptr;  // the owner window (top-level forms have no parent)
};

// Text height of the design layouts: every position in argument structs assumes it.
constexpr int StandardDesignTextHeight = 13;

class TForm : public TWinContainer {
public:
  ~TForm() override;

  TForm* Form() const override { return const_cast<TForm*>(this); }

  // Design pixels to screen pixels: MulDiv(n, CurTextHeight, DesignTextHeight).
  int Scaled(int N) const { return MulDiv(N, CurTextHeight, DesignTextHeight); }
  RECT ScaledRect(const TDesignRect& R) const;
  int DesignTextHeight = StandardDesignTextHeight;
  int CurTextHeight = StandardDesignTextHeight;
  // Rescales the form: the controls already made are moved and sized by Cur / Design, the
  // client area grows by the same ratio, and later controls are made at that scale.
  void SetTextScale(int Cur, int Design);

  int ClientWidth() const;
  int ClientHeight() const;
  void SetClientSize(int Width, int Height);
  void SetBorderStyle(TBorderStyle Style, bool MinimizeBox);
  void SetCaption(const std::string& Caption) { SetText(Caption); }

  void SetDefaultButton(TButton* Button);  // nullptr: Enter clicks nothing
  void SetCancelButton(TButton* Button);
  TButton* DefaultButton() const { return DefaultBtn; }

  // Appends a separator and an item to the window's system menu.
  void AppendSystemMenuItem(UINT Command, const std::string& Text);

  // Gives Control the focus now, or when the form is next activated if it is not active.
  void SetActiveControl(TControl* Control);
  // The Tab key (Shift+Tab with Previous) pressed in From: the focus moves to the next control
  // that takes it. A key posted while the form was in front can arrive after another window
  // took the foreground; the move then still starts from From and is kept for the form's return
  // (the focus goes there when the form is active again).
  void TabFrom(HWND From, bool Previous);
  void BringToFront();
  // CloseQuery decides; then OnClose picks the action. Closing the application's main form
  // ends the application instead.
  void Close();
  // Shows the form modally: the program's other forms are disabled until ModalResult is set.
  int ShowModal();
  int ModalResult = mrNone;

  // The palette realized when the form gets the focus, or nullptr.
  virtual HPALETTE GetPalette() const { return nullptr; }

protected:
  TForm() = default;
  // Makes the window; called first thing by the concrete form's constructor.
  void CreateForm(const TFormArgs& Args);

  LRESULT WndProc(UINT Msg, WPARAM WParam, LPARAM LParam) override;
  // The concrete form's message handlers: return true when the message is handled.
  virtual bool OnMessage(UINT Msg, WPARAM WParam, LPARAM LParam, LRESULT& Result) { return false; }
  virtual bool CloseQuery() { return true; }
  virtual void OnClose(TCloseAction& Action) {}
  void OnMenuCommand(int Id) override;

private:
  static DWORD StyleFor(TBorderStyle Style, bool SystemMenu, bool MinimizeBox, bool MaximizeBox);
  void FocusNext(HWND From, bool Previous);
  void RememberFocus();
  void RestoreFocus();
  LRESULT DefaultButtonId() const;
  bool RealizeOwnPalette(bool Background);
  LRESULT ControlFontAtom(HWND Control) const;

  TButton* DefaultBtn = nullptr;
  TButton* CancelBtn = nullptr;
  HWND SavedFocus = nullptr;
  bool ModalActive = false;
};

}  // namespace cw
