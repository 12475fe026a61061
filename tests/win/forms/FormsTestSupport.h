#pragma once
// Helpers for the Windows-side tests of the form layer, the main window and the wizard: a plain
// form to put controls on, a message pump that leaves the application's state alone, a
// watcher that answers message boxes from another thread, and a fresh run per test.
#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "base/Exceptions.h"
#include "common/RunState.h"
#include "common/ScriptEvents.h"
#include "forms/Application.h"
#include "forms/Form.h"
#include "setupdata/Messages.h"

namespace cw::test {

class TTestForm : public TForm {
public:
  explicit TTestForm(int ClientWidth = 400, int ClientHeight = 300, HWND Owner = nullptr) {
    TFormArgs args;
    args.ClassName = "TTestForm";
    args.Name = "TestForm";
    args.ClientWidth = ClientWidth;
    args.ClientHeight = ClientHeight;
    args.Owner = Owner;
    CreateForm(args);
  }
  using TForm::OnMessage;
};

// Dispatches what is waiting. A quit message is taken out and reported instead of ending the
// application, so later tests still have a working message loop.
inline bool PumpUntilQuit() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) return true;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return false;
}

// Answers the message boxes of this process from a second thread, in order, with the given
// button ids (IDYES, IDNO, ...), and remembers their texts.
class TBoxAnswerer {
public:
  explicit TBoxAnswerer(std::vector<int> Answers) : Answers(std::move(Answers)), Worker([this] { Watch(); }) {}
  ~TBoxAnswerer() {
    Stop = true;
    Worker.join();
  }
  int Answered() const { return Count; }
  std::vector<std::string> Texts;

private:
  static BOOL CALLBACK CollectBox(HWND Window, LPARAM Param) {
    DWORD pid = 0;
    GetWindowThreadProcessId(Window, &pid);
    char cls[16] = {};
    GetClassNameA(Window, cls, sizeof cls);
    if (pid == GetCurrentProcessId() && IsWindowVisible(Window) && std::string(cls) == "#32770")
      *reinterpret_cast<HWND*>(Param) = Window;
    return TRUE;
  }
  static std::string StaticTexts(HWND Box) {
    std::string all;
    for (HWND c = GetWindow(Box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
      char cls[16] = {}, text[1024] = {};
      GetClassNameA(c, cls, sizeof cls);
      if (lstrcmpiA(cls, "Static") == 0 && GetWindowTextA(c, text, sizeof text)) all += text;
    }
    return all;
  }
  void Watch() {
    HWND last = nullptr;
    while (!Stop) {
      HWND box = nullptr;
      EnumWindows(CollectBox, reinterpret_cast<LPARAM>(&box));
      if (box && box != last && Count < static_cast<int>(Answers.size())) {
        Sleep(50);
        Texts.push_back(StaticTexts(box));
        PostMessageA(box, WM_COMMAND, Answers[static_cast<size_t>(Count)], 0);
        ++Count;
        last = box;
      }
      Sleep(20);
    }
  }
  std::vector<int> Answers;
  std::atomic<int> Count{0};
  std::atomic<bool> Stop{false};
  std::thread Worker;
};

// The script as a test plays it: an empty event answers as without a script.
struct TTestScriptEvents : TScriptEvents {
  std::function<void(TCurStep)> OnCurStepChanged;
  std::function<void(TWizardPage)> OnCurPageChanged;
  std::function<bool(TWizardPage)> OnSkipCurPage;
  std::function<bool(TWizardPage)> OnNextButtonClick;

  void CurStepChanged(TCurStep Step) override {
    if (OnCurStepChanged) OnCurStepChanged(Step);
  }
  void CurPageChanged(TWizardPage Page) override {
    if (OnCurPageChanged) OnCurPageChanged(Page);
  }
  bool SkipCurPage(TWizardPage Page) override { return OnSkipCurPage && OnSkipCurPage(Page); }
  bool NextButtonClick(TWizardPage Page) override {
    return !OnNextButtonClick || OnNextButtonClick(Page);
  }
};

// A fresh run for one test, held by its fixture: the run's facts and outcome that the test hands
// to the main window and the wizard, and its script, which is the script while the run lives.
// The values a real run loads once and every layer reads (the setup data, the messages) and the
// application's hooks start empty and are left so, whatever the test changed.
class TTestRun {
public:
  TTestRun() {
    StartEmpty();
    SetScriptEvents(&Script);
  }
  ~TTestRun() {
    SetScriptEvents(nullptr);
    StartEmpty();
  }
  TTestRun(const TTestRun&) = delete;
  TTestRun& operator=(const TTestRun&) = delete;

  TRunFacts Facts;
  TRunOutcome Outcome;
  TTestScriptEvents Script;

private:
  static void StartEmpty() {
    SetupData = TSetupData{};
    MessageTable = TMessageTable{};
    Application.ShowException = nullptr;
    Application.ShowMainForm = true;
  }
};

inline void SetMessage(TSetupMessageID ID, const std::string& Text) { MessageTable.Texts[ID] = Text; }

}  // namespace cw::test
