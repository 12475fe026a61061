// The test kit's command-line tool, run under Wine by the end-to-end tests.
//
//   cwtk run [--timeout SEC] [--cwd DIR] [--env NAME=VALUE]... [--descendants] [--expect TEXT=BUTTON]...
//            [--step STEP]... (--cmdline LINE | -- PROG ARGS...)
//     Starts the program and watches its windows as a user would see them; every line printed
//     is one JSON event. Message boxes (dialogs of class "#32770") are printed as "box" events
//     and answered by the box steps in their turn (a box waits while a box step is still to
//     come), after the last box step by the next --expect.
//     TEXT must occur in the box's text ("*" matches any), BUTTON is OK, Cancel, Abort, Retry,
//     Ignore, Yes, No or a caption, or several separated by "|" (the first the box has). A box that nothing answers, and none of the steps to come
//     will, is printed as "unexpected", the program is ended and cwtk exits with 3. Every other
//     visible top-level window is printed once as a "window" event when it first shows. Window
//     and box events carry "ms", the milliseconds from the program's start to their showing.
//     A program still running after the timeout is ended ("timeout", with the open boxes and the
//     step waited for) and cwtk exits with 4; a failed step ends it with 6. Otherwise the last
//     line gives the program's exit code and cwtk exits with 0.
//     --env NAME=VALUE sets an environment variable for the program. --descendants watches the
//     message boxes of the processes the program starts too (a single file's setup.exe and the
//     run it starts again elevated).
//
//   Steps, done in order; each waits until it can be done:
//     window CLASS-OR-CAPTION  a visible top-level window of the program with this class name
//                              or caption becomes the current window
//     wait NAME                the control NAME of the current window is visible
//     text NAME                prints the control ("text" event: name, class, text, visible,
//                              enabled, checked)
//     controls                 prints every named control of the current window ("controls",
//                              with the window's dialog font as GDI draws it: "font")
//     click NAME-OR-CAPTION    clicks a button of the current window once it is visible and
//                              enabled; NAME is the component name (NextButton, CancelButton...)
//     syscommand N             chooses command N of the current window's system menu
//     box TEXT=BUTTON          the next message box must contain TEXT; it is answered BUTTON
//     waittext NAME=TEXT       waits until the control's text contains TEXT
//     sleep MS                 pauses
//     type NAME=TEXT           replaces the text of an edit (it reports the change as typing does)
//     checkitem NAME=INDEX     presses the mouse on the check box of item INDEX of a checklist box
//     choose NAME=INDEX        picks item INDEX of a drop-down list (its parent hears of it)
//     items NAME               prints a list's items with their check states ("items" event)
//     waitchecked NAME=1|0     waits until a check box or radio button is checked (1) or not (0)
//     select NAME=INDEX        picks item INDEX of a list box (the list reports the change)
//     key KEY                  presses enter, escape, space or tab in the control with the focus
//     focus                    prints the name of the control with the focus ("focus" event)
//     waitfocus NAME           waits until the control NAME has the focus
//                              (these three bring the window to the front, as a click on its
//                              title bar would, while another program has the foreground)
//     snap FILE                saves the current window as the screen shows it (a .bmp file)
//     walk PREFIX              saves every page of the wizard as PREFIX-NN-PAGE.bmp, pressing Next
//                              up to the page whose Next would install (the wizard holds that
//                              Next back), where it presses Cancel ("page" events, each with
//                              the page's controls as "controls" gives them, then a "walk-end"
//                              event: next-installs, password-needed, next-refused)
//     walkpassword TEXT        the password the walk types on the password page
//     waitpage N               waits until the wizard shows page N (a wpXxx number)
//     waitfile PATH            waits until the file PATH exists (a sign from another program)
//     killat FILE=TEXT         waits until a line of the growing text file FILE (a /LOG trace)
//                              holds TEXT, then ends the program at once by its process id
//                              ("killed" event; the exit code is 99)
//   "text" and "controls" give each control's screen rectangle, client area, its parent's handle
//   and, for labels and buttons, the size its text needs in its font ("need") too.
//   Controls are named by their component names (the form layer's "CwName" window property).
//
//   cwtk mutex NAME SECONDS
//     Holds a named mutex for SECONDS (as a running application would), then exits.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "Controls.h"
#include "Steps.h"
#include "WindowWatch.h"

using namespace testkit;

namespace {

using TExpectation = TBoxAnswer;

void Emit(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

std::string Lower(std::string s) {
  CharLowerBuffA(s.data(), static_cast<DWORD>(s.size()));
  return s;
}

int StandardButtonId(const std::string& name) {
  static const struct { const char* Name; int Id; } ids[] = {
      {"ok", IDOK}, {"cancel", IDCANCEL}, {"abort", IDABORT}, {"retry", IDRETRY},
      {"ignore", IDIGNORE}, {"yes", IDYES}, {"no", IDNO}};
  for (const auto& i : ids)
    if (Lower(name) == i.Name) return i.Id;
  return 0;
}

// BUTTON may name several, "Yes|OK": the first the box has.
const TButton* FindButton(const TDialog& d, const std::string& want) {
  const size_t bar = want.find('|');
  const std::string first = want.substr(0, bar);
  int id = StandardButtonId(first);
  for (const auto& b : d.Buttons)
    if ((id && b.Id == id) || Lower(b.Caption) == Lower(first)) return &b;
  return bar == std::string::npos ? nullptr : FindButton(d, want.substr(bar + 1));
}

std::string QuoteArg(const std::string& a) {
  if (!a.empty() && a.find_first_of(" \t\"") == std::string::npos) return a;
  std::string q = "\"";
  for (char c : a) q += (c == '"') ? std::string("\\\"") : std::string(1, c);
  return q + "\"";
}

int Usage() {
  std::fputs("usage: cwtk run [--timeout SEC] [--cwd DIR] [--env NAME=VALUE]... [--descendants] [--expect TEXT=BUTTON]... "
             "[--step STEP]... (--cmdline LINE | -- PROG ARGS...)\n"
             "       cwtk mutex NAME SECONDS\n", stderr);
  return 2;
}

int Run(int argc, char** argv) {
  double timeout = 60;
  bool descendants = false;
  std::string cwd, cmdline;
  std::vector<TExpectation> expect;
  std::vector<std::string> stepSources;
  int i = 2;
  for (; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--timeout" && i + 1 < argc) timeout = std::atof(argv[++i]);
    else if (a == "--cwd" && i + 1 < argc) cwd = argv[++i];
    else if (a == "--cmdline" && i + 1 < argc) cmdline = argv[++i];
    else if (a == "--descendants") descendants = true;
    else if (a == "--env" && i + 1 < argc) {
      std::string e = argv[++i];
      size_t eq = e.find('=');
      if (eq == std::string::npos) return Usage();
      SetEnvironmentVariableA(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str());
    }
    else if (a == "--expect" && i + 1 < argc) {
      TExpectation e;
      if (!ParseBoxAnswer(argv[++i], e)) return Usage();
      expect.push_back(e);
    } else if (a == "--step" && i + 1 < argc) stepSources.push_back(argv[++i]);
    else if (a == "--") { ++i; break; }
    else return Usage();
  }
  for (; i < argc; ++i) cmdline += (cmdline.empty() ? "" : " ") + QuoteArg(argv[i]);
  if (cmdline.empty()) return Usage();
  TStepRunner steps(stepSources, Emit);
  if (!steps.Error().empty()) {
    Emit("{\"event\":\"error\",\"text\":" + JsonString(steps.Error()) + "}");
    return 2;
  }

  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  std::vector<char> buf(cmdline.begin(), cmdline.end());
  buf.push_back('\0');
  const DWORD start = GetTickCount();
  if (!CreateProcessA(nullptr, buf.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      cwd.empty() ? nullptr : cwd.c_str(), &si, &pi)) {
    Emit("{\"event\":\"error\",\"text\":" + JsonString("CreateProcess failed: " + std::to_string(GetLastError())) + "}");
    return 5;
  }
  CloseHandle(pi.hThread);

  std::set<HWND> answered, seen;
  size_t next = 0;
  auto dialogs = [&] { return descendants ? FindProcessFamilyDialogs(pi.dwProcessId) : FindProcessDialogs(pi.dwProcessId); };
  for (;;) {
    // Finely until the first window shows, so its "ms" (time since the start) is close.
    const DWORD poll = seen.empty() && answered.empty() ? 5 : 50;
    if (WaitForSingleObject(pi.hProcess, poll) == WAIT_OBJECT_0) break;
    const std::string since = std::to_string(GetTickCount() - start);
    if (!steps.Advance(pi.dwProcessId)) {
      TerminateProcess(pi.hProcess, 255);
      return 6;
    }
    for (HWND h : FindProcessWindows(pi.dwProcessId))
      if (ClassOf(h) != "#32770" && seen.insert(h).second)
        Emit("{\"event\":\"window\",\"window\":" + WindowJson(h) + ",\"ms\":" + since + "}");
    for (HWND h : dialogs()) {
      if (answered.count(h)) continue;
      const TExpectation* e = steps.CurrentBox();
      const bool byStep = e != nullptr;
      if (!e && steps.BoxAhead()) continue;  // the steps will come to it
      if (!e && next < expect.size()) e = &expect[next];
      Sleep(100);  // let the box finish laying out its texts
      TDialog d = ReadDialog(h);
      const TButton* b = nullptr;
      if (e && (e->Text == "*" || d.Text.find(e->Text) != std::string::npos)) b = FindButton(d, e->Button);
      if (!b) {
        Emit("{\"event\":\"unexpected\",\"box\":" + DialogJson(d) + "}");
        TerminateProcess(pi.hProcess, 255);
        return 3;
      }
      Emit("{\"event\":\"box\",\"box\":" + DialogJson(d) + ",\"clicked\":" + JsonString(b->Caption) +
           ",\"ms\":" + since + "}");
      answered.insert(h);
      if (byStep)
        steps.BoxAnswered();
      else
        ++next;
      ClickButton(d, *b);
    }
    if (GetTickCount() - start > static_cast<DWORD>(timeout * 1000)) {
      std::string boxes;
      for (HWND h : dialogs())
        boxes += (boxes.empty() ? "" : ",") + DialogJson(ReadDialog(h));
      // Who had the front then, for a step that waited for the focus.
      HWND front = GetForegroundWindow();
      DWORD frontProcess = 0;
      if (front) GetWindowThreadProcessId(front, &frontProcess);
      Emit("{\"event\":\"timeout\",\"open\":[" + boxes + "],\"step\":" + JsonString(steps.Current()) +
           ",\"foreground\":" + (front ? WindowJson(front) : "null") +
           ",\"foreground_is_program\":" + (frontProcess == pi.dwProcessId ? "true" : "false") + "}");
      TerminateProcess(pi.hProcess, 255);
      return 4;
    }
  }
  DWORD code = 0;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hProcess);
  Emit("{\"event\":\"exit\",\"code\":" + std::to_string(code) + ",\"unused_expectations\":" +
       std::to_string(expect.size() - next) + "}");
  return 0;
}

}  // namespace

int HoldMutex(int argc, char** argv) {
  if (argc < 4) return Usage();
  HANDLE m = CreateMutexA(nullptr, TRUE, argv[2]);
  if (!m) return 5;
  Emit("{\"event\":\"holding\"}");
  Sleep(static_cast<DWORD>(std::atof(argv[3]) * 1000));
  CloseHandle(m);
  return 0;
}

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "run") == 0) return Run(argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], "mutex") == 0) return HoldMutex(argc, argv);
  return Usage();
}
