#include "common/win/MsgBox.h"

#include "common/InstallTrace.h"
#include "common/win/FsRedirection.h"
#include "setupdata/Messages.h"

namespace cw {

namespace {

BOOL CALLBACK CollectOwnWindow(HWND Window, LPARAM List) {
  const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(Window, GWLP_HINSTANCE));
  // Skips windows that other modules, such as system libraries, created on this thread under their
  // own instance.
  if (instance == GetModuleHandleA(nullptr))
    reinterpret_cast<std::vector<HWND>*>(List)->push_back(Window);
  // TRUE continues the enumeration, whether or not the window was taken.
  return TRUE;
}

std::vector<HWND> ThreadWindowsOfThisProgram() {
  std::vector<HWND> windows;
  EnumThreadWindows(GetCurrentThreadId(), CollectOwnWindow, reinterpret_cast<LPARAM>(&windows));
  return windows;
}

TApplicationWindowsFunc ApplicationWindows = ThreadWindowsOfThisProgram;

bool Unattended = false;

// The buttons of each MB_ button set, in their order on the box.
std::vector<int> ButtonsOf(UINT Buttons) {
  switch (Buttons & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    case MB_CANCELTRYCONTINUE: return {IDCANCEL, IDTRYAGAIN, IDCONTINUE};
    default: return {IDOK};
  }
}

const char* ButtonName(int Id) {
  switch (Id) {
    case IDOK: return "OK";
    case IDCANCEL: return "Cancel";
    case IDABORT: return "Abort";
    case IDRETRY: return "Retry";
    case IDIGNORE: return "Ignore";
    case IDYES: return "Yes";
    case IDNO: return "No";
    case IDTRYAGAIN: return "Try Again";
    case IDCONTINUE: return "Continue";
  }
  return "closed";
}

// The box as one trace line: its text's line breaks become " | ".
void TraceBox(const std::string& Caption, const std::string& Text, int Answer, bool Shown) {
  std::string flat;
  for (size_t i = 0; i < Text.size(); ++i) {
    if (Text[i] == '\r') continue;
    flat += Text[i] == '\n' ? std::string(" | ") : std::string(1, Text[i]);
  }
  TraceInstall("Box", Caption + ": " + flat + (Shown ? " -> " : " -> answered unattended: ") + ButtonName(Answer));
}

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
  // The focus is read before the loop, because disabling the window that holds it takes it away.
  TOtherWindowsSuspension() : Focus(GetFocus()) {
    for (HWND w : ApplicationWindows()) {
      if (!IsWindow(w)) continue;
      if (IsWindowVisible(w) && (GetWindowLongA(w, GWL_EXSTYLE) & WS_EX_TOPMOST)) {
        SetWindowPos(w, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        UnTopmosted.push_back(w);
      }
      // Windows that are already disabled are not noted, so the destructor does not enable what
      // someone else had disabled. This also keeps nested message boxes right: the inner one
      // leaves the outer one's windows alone.
      if (IsWindowEnabled(w)) {
        EnableWindow(w, FALSE);
        Disabled.push_back(w);
      }
    }
  }
  // Windows may be destroyed while the box is open, hence the IsWindow tests. Enabling comes
  // before SetFocus, since a disabled window cannot take the focus.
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
  // A null Func brings the default list back, so ApplicationWindows can be called without a test.
  ApplicationWindows = Func ? Func : ThreadWindowsOfThisProgram;
}

void AnswerBoxesUnattended(bool On) { Unattended = On; }
bool BoxesAnsweredUnattended() { return Unattended; }

int UnattendedAnswerOf(UINT Buttons) {
  switch (Buttons & MB_TYPEMASK) {
    case MB_ABORTRETRYIGNORE: return IDABORT;
    case MB_YESNO: return IDNO;
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
    case MB_RETRYCANCEL:
    case MB_CANCELTRYCONTINUE: return IDCANCEL;
    default: return IDOK;
  }
}

int DefaultButtonOf(UINT Buttons) {
  const std::vector<int> buttons = ButtonsOf(Buttons);
  const size_t index = (Buttons & MB_DEFMASK) >> 8;
  return index < buttons.size() ? buttons[index] : buttons[0];
}

int MsgBox(const std::string& Text, const std::string& Caption, TMsgBoxType Type, UINT Buttons,
           int UnattendedAnswer) {
  const std::string caption = Caption.empty() ? GetMessageBoxTitle(Type) : Caption;
  if (Unattended) {
    const int answer = UnattendedAnswer ? UnattendedAnswer : UnattendedAnswerOf(Buttons);
    TraceBox(caption, Text, answer, false);
    return answer;
  }
  const HWND owner = GetActiveWindow();
  int answer = 0;
  {
    TOtherWindowsSuspension suspension;
    TFsRedirection ownFiles(TView::Bits32);  // the box may load DLLs, from this program's system folder
    answer = MessageBoxA(owner, Text.c_str(), caption.c_str(), IconOf(Type) | Buttons);
  }
  TraceBox(caption, Text, answer, true);
  return answer;
}

void ShowFatalError(const std::string& Text, const std::string& Caption) {
  if (!Unattended) {
    TFsRedirection ownFiles(TView::Bits32);
    MessageBoxA(nullptr, Text.c_str(), Caption.c_str(), MB_OK | MB_ICONSTOP | MB_TASKMODAL);
  }
  TraceBox(Caption, Text, IDOK, !Unattended);
}

int MsgBoxFormatted(const std::string& Text, const std::vector<std::string>& Args,
                    const std::string& Caption, TMsgBoxType Type, UINT Buttons) {
  return MsgBox(FormatMsgText(Text, Args), Caption, Type, Buttons);
}

}  // namespace cw
