/*
 * Runs the program's message loop and its hidden application window. Run repeats HandleMessage
 * until a quit message sets TerminatedFlag; ProcessMessages drains the queue in between and sets
 * the same flag. Both pass messages to Dispatch, which offers keys to the form's dialog handling
 * before normal delivery. Messages for the application window itself arrive in WindowProc, which
 * keeps exceptions from escaping into the system and hands them to HandleException. Forms enter
 * and leave FormList, which the key handling and the message box rely on.
 */
#include "forms/Application.h"

#include <commctrl.h>

#include <algorithm>

#include "base/Exceptions.h"
#include "common/TextHelpers.h"
#include "common/win/MsgBox.h"
#include "common/win/SystemLibrary.h"
#include "forms/Form.h"

namespace cw {

TApplication Application;

HWND TApplication::Handle() {
  if (H) return H;
  using TInitCommonControlsEx = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
  // The library is loaded and its classes are registered before the application window exists,
  // thus also before any window owned by it. Where InitCommonControlsEx is missing, this step is
  // skipped.
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
  if (const HMODULE Library = LoadCommonControlsLibrary())
    if (const auto Init = reinterpret_cast<TInitCommonControlsEx>(
            reinterpret_cast<void*>(GetProcAddress(Library, "InitCommonControlsEx"))))
      Init(&controls);
  SetApplicationWindowsFunc(ProgramFormWindows);
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hIcon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(1));
  wc.lpszClassName = "TApplication";
  RegisterClassExA(&wc);
  // Zero size at the centre of the screen: it exists for its taskbar button and as the owner.
  H = CreateWindowExA(0, "TApplication", AppTitle.c_str(),
                      WS_POPUP | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
                      GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0,
                      nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  return H;
}

void TApplication::SetTitle(const std::string& Title) {
  // Before the window exists the title is just stored; Handle passes it on at creation.
  AppTitle = Title;
  if (H) SetWindowTextA(H, Title.c_str());
}

void TApplication::NoteFormShown() {
  HWND h = Handle();
  // Shown without activation, so that the focus stays with the form that has just appeared.
  if (!IsWindowVisible(h)) ShowWindow(h, SW_SHOWNOACTIVATE);
}

LRESULT CALLBACK TApplication::WindowProc(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam) {
  // While CreateWindowExA runs, messages already arrive but H is still null; they take the default
  // path, since HandleWindowMessage passes H on.
  if (Window != Application.H) return DefWindowProcA(Window, Msg, WParam, LParam);
  try {
    return Application.HandleWindowMessage(Msg, WParam, LParam);
  } catch (...) {
    Application.HandleException(std::current_exception());
    return 0;
  }
}

LRESULT TApplication::HandleWindowMessage(UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (OnWindowMessage) OnWindowMessage(Msg, WParam, LParam);
  if (!WindowHooks.empty()) {
    const auto hooks = WindowHooks;  // a hook may unhook itself
    for (const auto& hook : hooks) hook.second(Msg, WParam, LParam);
  }
  switch (Msg) {
    case WM_SYSCOMMAND:
      // The system uses the low four bits of the command itself, so they are masked off: 0xF022
      // becomes 0xF020, SC_MINIMIZE.
      switch (WParam & 0xFFF0) {
        case SC_MINIMIZE: Minimize(); return 0;
        case SC_RESTORE: Restore(); return 0;
      }
      break;
    case WM_ACTIVATEAPP:
      if (WParam && OnActivate) OnActivate();
      break;
    case WM_CLOSE:
      // The default handling would destroy the application window; closing is left to the main
      // form, and without one the message is dropped.
      if (Main) Main->Close();
      return 0;
  }
  return DefWindowProcA(H, Msg, WParam, LParam);
}

int TApplication::HookWindow(TWindowHook Hook) {
  // Ids count up from 1 and are not reused, so unhooking an id twice does no harm. A hook added
  // during a pass is first called in the next one, as the pass runs over a copy.
  WindowHooks.emplace_back(NextHookId, std::move(Hook));
  return NextHookId++;
}

void TApplication::UnhookWindow(int Id) {
  std::erase_if(WindowHooks, [Id](const auto& hook) { return hook.first == Id; });
}

void TApplication::Run() {
  while (!TerminatedFlag) HandleMessage();
}

// The top-level window a control belongs to. (GetAncestor would do, but the Windows 95 family
// and NT 4.0 do not have it.)
static HWND TopLevelWindowOf(HWND Window) {
  while (Window && (GetWindowLongA(Window, GWL_STYLE) & WS_CHILD)) Window = GetParent(Window);
  // Owned popups lack WS_CHILD, so the walk stops at a dialog and does not go on to its owner.
  return Window;
}

bool TApplication::IsDialogKey(MSG& Msg) {
  // True means the key is used up and must not be dispatched again. Keys for windows outside
  // FormList return false and are delivered normally.
  if (Msg.message < WM_KEYFIRST || Msg.message > WM_KEYLAST) return false;
  HWND root = TopLevelWindowOf(Msg.hwnd);
  TForm* form = root ? FindForm(root) : nullptr;
  if (!form) return false;
  // Tab moves on from the control the key was pressed in, also when the form has lost the
  // foreground since (the system's dialog keys would start from wherever the focus is then).
  if (Msg.message == WM_KEYDOWN && Msg.wParam == VK_TAB &&
      !(SendMessageA(Msg.hwnd, WM_GETDLGCODE, Msg.wParam, reinterpret_cast<LPARAM>(&Msg)) &
        (DLGC_WANTTAB | DLGC_WANTALLKEYS))) {
    form->TabFrom(Msg.hwnd, GetKeyState(VK_SHIFT) < 0);
    return true;
  }
  // Takes the other dialog keys, and also Tab when the control has asked for it through
  // WM_GETDLGCODE.
  return IsDialogMessageA(root, &Msg);
}

void TApplication::Dispatch(MSG& Msg) {
  if (IsDialogKey(Msg)) return;
  TranslateMessage(&Msg);
  DispatchMessageA(&Msg);
}

void TApplication::HandleMessage() {
  MSG msg;
  const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
  if (got == 0) {
    TerminatedFlag = true;
    return;
  }
  // GetMessageA returns -1 on failure and msg is then not valid, so nothing is dispatched and the
  // loop simply goes on.
  if (got > 0) Dispatch(msg);
}

void TApplication::ProcessMessages() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // PeekMessageA has removed the quit message, so Run would wait on without this flag.
      TerminatedFlag = true;
      return;
    }
    Dispatch(msg);
  }
}

// Just posts the quit message: Terminated() stays false until the loop or ProcessMessages takes it
// from the queue.
void TApplication::Terminate() { PostQuitMessage(0); }

void TApplication::Minimize() { ShowWindow(Handle(), SW_MINIMIZE); }

bool TApplication::Minimized() { return IsIconic(Handle()) != FALSE; }

void TApplication::Restore() {
  // Without this check OnRestore would also be called for a window that was not minimized.
  if (!Minimized()) return;
  ShowWindow(Handle(), SW_RESTORE);
  if (OnRestore) OnRestore();
}

void TApplication::BringToFront() {
  // Gives the application window itself when no popup was active; that one has no size, so it is
  // not brought forward.
  HWND top = GetLastActivePopup(Handle());
  if (top && top != Handle() && IsWindowVisible(top) && IsWindowEnabled(top)) SetForegroundWindow(top);
}

void TApplication::HandleException(std::exception_ptr Error) {
  std::string text;
  try {
    // Rethrowing lets the handlers sort the error by type. EAbort is caught first and ends without
    // a message.
    std::rethrow_exception(Error);
  } catch (const EAbort&) {
    return;
  } catch (const std::exception& e) {
    text = e.what();
  } catch (...) {
    text = "Unknown error";
  }
  if (ShowException) {
    ShowException(text);
    return;
  }
  MsgBox(AddPeriod(text), AppTitle, mbCriticalError, MB_OK);
}

TForm* TApplication::FindForm(HWND Window) const {
  for (TForm* f : FormList)
    if (f->Handle() == Window) return f;
  return nullptr;
}

void TApplication::AddForm(TForm* Form) { FormList.push_back(Form); }

void TApplication::RemoveForm(TForm* Form) {
  FormList.erase(std::remove(FormList.begin(), FormList.end(), Form), FormList.end());
  // Clears the main form too, so that a later WM_CLOSE does not call a form that is gone.
  if (Main == Form) Main = nullptr;
}

std::vector<HWND> ProgramFormWindows() {
  std::vector<HWND> windows;
  for (TForm* f : Application.Forms())
    if (f->Handle()) windows.push_back(f->Handle());
  return windows;
}

}  // namespace cw
