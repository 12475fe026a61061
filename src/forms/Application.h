#pragma once
// The application: a hidden window that stands for the program (its taskbar button carries the
// title and owns the main form, so minimizing it takes all the program's windows along), the
// message loop with the dialog keys, the list of the program's forms, and the handling of
// exceptions that reach a window procedure.
#include <windows.h>

#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace cw {

class TForm;

class TApplication {
public:
  // The application window, made on first use.
  HWND Handle();
  const std::string& Title() const { return AppTitle; }
  void SetTitle(const std::string& Title);

  // Closing the main form ends the application.
  TForm* MainForm() const { return Main; }
  void SetMainForm(TForm* Form) { Main = Form; }
  // Whether the main form is shown when the run starts.
  bool ShowMainForm = true;

  // Runs the message loop until the application is terminated.
  void Run();
  // Waits for one message and handles it.
  void HandleMessage();
  // Handles the messages that are waiting, then returns.
  void ProcessMessages();
  // Ends the message loop (after the current message).
  void Terminate();
  bool Terminated() const { return TerminatedFlag; }

  void Minimize();
  bool Minimized();
  // Restores the application if it is minimized, then calls OnRestore.
  void Restore();
  // Activates the window the user last worked with.
  void BringToFront();

  // Shows the exception unless it is the silent abort. Every window procedure ends here.
  void HandleException(std::exception_ptr Error);
  // How an exception's text is shown; the default is a stop box captioned with the title.
  std::function<void(const std::string& Text)> ShowException;

  // Hooks: the program was activated; it was restored; and a look at every message of the
  // application window (never consuming it).
  std::function<void()> OnActivate;
  std::function<void()> OnRestore;
  std::function<void(UINT Msg, WPARAM WParam, LPARAM LParam)> OnWindowMessage;
  // Further looks at the application window's messages, for controls that follow broadcasts
  // (device changes); the id unhooks.
  using TWindowHook = std::function<void(UINT Msg, WPARAM WParam, LPARAM LParam)>;
  int HookWindow(TWindowHook Hook);
  void UnhookWindow(int Id);

  // The program's forms, oldest first.
  const std::vector<TForm*>& Forms() const { return FormList; }
  TForm* FindForm(HWND Window) const;
  void AddForm(TForm* Form);
  void RemoveForm(TForm* Form);
  // A form became visible: the application window appears with the first one.
  void NoteFormShown();

private:
  static LRESULT CALLBACK WindowProc(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam);
  LRESULT HandleWindowMessage(UINT Msg, WPARAM WParam, LPARAM LParam);
  bool IsDialogKey(MSG& Msg);
  void Dispatch(MSG& Msg);

  HWND H = nullptr;
  std::string AppTitle = "Setup";
  TForm* Main = nullptr;
  bool TerminatedFlag = false;
  std::vector<TForm*> FormList;
  std::vector<std::pair<int, TWindowHook>> WindowHooks;
  int NextHookId = 1;
};

// Process-wide: the application object, the one message loop and window list of the process.
extern TApplication Application;

// The windows of the program's forms, for the message box, which disables them while it is shown.
std::vector<HWND> ProgramFormWindows();

}  // namespace cw
