#include "common/win/MsgBox.h"

#include "common/win/FsRedirection.h"
#include "setupdata/Messages.h"

namespace cw {

namespace {

BOOL CALLBACK CollectOwnWindow(HWND Window, LPARAM List) {
  const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(Window, GWLP_HINSTANCE));
  if (instance == GetModuleHandleA(nullptr))
    reinterpret_cast<std::vector<HWND>*>(List)->push_back(Window);
  return TRUE;
}

std::vector<HWND> ThreadWindowsOfThisProgram() {
  std::vector<HWND> windows;
  EnumThreadWindows(GetCurrentThreadId(), CollectOwnWindow, reinterpret_cast<LPARAM>(&windows));
  return windows;
}

TApplicationWindowsFunc ApplicationWindows = ThreadWindowsOfThisProgram;

UINT IconOf(TMsgBoxType Type) {
  switch (Type) {
    case mbInformation:
      return MB_ICONINFORMATION;
    case mbConfirmation:
      return MB_ICONQUESTION;
    case mbError:
      return MB_ICONEXCLAMATION;
    case mbCriticalError:
      return MB_ICONSTOP;
  }
  return 0;
}

// Disables the program's enabled windows and takes its visible top-most ones out of the
// top-most layer; the destructor undoes both and gives the focus back.
class TOtherWindowsSuspension {
public:
  TOtherWindowsSuspension() : Focus(GetFocus()) {
    for (HWND w : ApplicationWindows()) {
      if (!IsWindow(w)) continue;
      if (IsWindowVisible(w) && (GetWindowLongA(w, GWL_EXSTYLE) & WS_EX_TOPMOST)) {
        SetWindowPos(w, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        UnTopmosted.push_back(w);
      }
      if (IsWindowEnabled(w)) {
        EnableWindow(w, FALSE);
        Disabled.push_back(w);
      }
    }
  }
  ~TOtherWindowsSuspension() {
    for (HWND w : UnTopmosted)
      if (IsWindow(w))
        SetWindowPos(w, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    for (HWND w : Disabled)
      if (IsWindow(w)) EnableWindow(w, TRUE);
    if (Focus && IsWindow(Focus)) SetFocus(Focus);
  }
  TOtherWindowsSuspension(const TOtherWindowsSuspension&) = delete;
  TOtherWindowsSuspension& operator=(const TOtherWindowsSuspension&) = delete;

private:
  HWND Focus;
  std::vector<HWND> Disabled, UnTopmosted;
};

}  // namespace

void SetApplicationWindowsFunc(TApplicationWindowsFunc Func) {
  ApplicationWindows = Func ? Func : ThreadWindowsOfThisProgram;
}

int MsgBox(const std::string& Text, const std::string& Caption, TMsgBoxType Type, UINT Buttons) {
  const std::string caption = Caption.empty() ? GetMessageBoxTitle(Type) : Caption;
  const HWND owner = GetActiveWindow();
  TOtherWindowsSuspension suspension;
  TFsRedirection ownFiles(TView::Bits32);  // the box may load DLLs, from this program's system folder
  return MessageBoxA(owner, Text.c_str(), caption.c_str(), IconOf(Type) | Buttons);
}

int MsgBoxFormatted(const std::string& Text, const std::vector<std::string>& Args,
                    const std::string& Caption, TMsgBoxType Type, UINT Buttons) {
  return MsgBox(FormatMsgText(Text, Args), Caption, Type, Buttons);
}

}  // namespace cw
