#include "Steps.h"

#include <cstdio>
#include <cstdlib>

#include "ChoiceSteps.h"
#include "Controls.h"
#include "WindowWatch.h"

namespace testkit {

bool ParseBoxAnswer(const std::string& Text, TBoxAnswer& Answer) {
  const size_t eq = Text.rfind('=');
  if (eq == std::string::npos) return false;
  Answer = {Text.substr(0, eq), Text.substr(eq + 1)};
  return true;
}

TStepRunner::TStepRunner(const std::vector<std::string>& Sources, TEmit Emit) : Emit(std::move(Emit)) {
  static const struct {
    const char* Name;
    TVerb Verb;
    bool NeedsArg;
  } verbs[] = {{"window", vWindow, true}, {"wait", vWait, true},   {"waittext", vWaitText, true},
               {"text", vText, true},
               {"controls", vControls, false}, {"click", vClick, true},
               {"syscommand", vSysCommand, true}, {"box", vBox, true}, {"sleep", vSleep, true},
               {"type", vType, true}, {"checkitem", vCheckItem, true}, {"choose", vChoose, true},
               {"items", vItems, true}, {"waitchecked", vWaitChecked, true}, {"key", vKey, true},
               {"focus", vFocus, false}, {"waitfocus", vWaitFocus, true}, {"snap", vSnap, true},
               {"select", vSelect, true}, {"walk", vWalk, true},
               {"walkpassword", vWalkPassword, true}, {"waitpage", vWaitPage, true},
               {"waitfile", vWaitFile, true}, {"killat", vKillAt, true}};
  for (const std::string& source : Sources) {
    const size_t space = source.find(' ');
    const std::string verb = source.substr(0, space);
    const std::string arg = space == std::string::npos ? "" : source.substr(space + 1);
    bool known = false;
    for (const auto& v : verbs) {
      if (verb != v.Name) continue;
      known = true;
      TStep step{v.Verb, arg, {}, source};
      if ((v.NeedsArg && arg.empty()) || (v.Verb == vBox && !ParseBoxAnswer(arg, step.Box))) {
        ParseError = "bad step: " + source;
        return;
      }
      Steps.push_back(step);
    }
    if (!known) {
      ParseError = "unknown step: " + source;
      return;
    }
  }
}

bool TStepRunner::Advance(DWORD ProcessId) {
  while (!Done()) {
    switch (Try(Steps[Next], ProcessId)) {
      case oDone: ++Next; break;
      case oNotYet: return true;
      case oFailed: ForegroundTurn.Release(); return false;
    }
  }
  ForegroundTurn.Release();
  return true;
}

const TBoxAnswer* TStepRunner::CurrentBox() const {
  return !Done() && Steps[Next].Verb == vBox ? &Steps[Next].Box : nullptr;
}

void TStepRunner::BoxAnswered() {
  if (CurrentBox()) ++Next;
}

bool TStepRunner::BoxAhead() const {
  for (size_t i = Next; i < Steps.size(); ++i)
    if (Steps[i].Verb == vBox) return true;
  return false;
}

// "killat FILE=TEXT": once a line of the growing text file FILE (a /LOG trace) holds TEXT, the
// program is ended on the spot, as a crash or the task manager would end it. The file is read on
// from where the last look stopped; a line still being written is kept for the next look.
TStepRunner::TOutcome TStepRunner::TryKillAt(const TStep& Step, DWORD ProcessId) {
  const size_t eq = Step.Arg.find('=');
  if (eq == std::string::npos) return Fail("killat needs FILE=TEXT");
  const std::string file = Step.Arg.substr(0, eq), text = Step.Arg.substr(eq + 1);
  HANDLE h = CreateFileA(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return oNotYet;
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(Kill.ReadTo);
  SetFilePointerEx(h, at, nullptr, FILE_BEGIN);
  char buffer[65536];
  DWORD got = 0;
  bool found = false;
  while (!found && ReadFile(h, buffer, sizeof buffer, &got, nullptr) && got > 0) {
    Kill.ReadTo += got;
    Kill.Pending.append(buffer, got);
    size_t lineEnd;
    while (!found && (lineEnd = Kill.Pending.find('\n')) != std::string::npos) {
      found = Kill.Pending.substr(0, lineEnd).find(text) != std::string::npos;
      Kill.Pending.erase(0, lineEnd + 1);
    }
  }
  CloseHandle(h);
  if (!found) return oNotYet;
  HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, ProcessId);
  const bool killed = process && TerminateProcess(process, KilledExitCode);
  if (process) CloseHandle(process);
  if (!killed) return Fail("the program could not be ended");
  Emit("{\"event\":\"killed\",\"at\":" + JsonString(text) + "}");
  Kill = {};
  return oDone;
}

TStepRunner::TOutcome TStepRunner::Fail(const std::string& Reason) {
  Emit("{\"event\":\"step-failed\",\"step\":" + JsonString(Steps[Next].Source) + ",\"reason\":" +
       JsonString(Reason) + "}");
  return oFailed;
}

TStepRunner::TOutcome TStepRunner::Try(const TStep& Step, DWORD ProcessId) {
  // The steps that need the keyboard focus take turns with other test kits (ForegroundTurn.h).
  if (Step.Verb == vKey || Step.Verb == vFocus || Step.Verb == vWaitFocus) {
    if (!ForegroundTurn.Take()) return oNotYet;
  } else {
    ForegroundTurn.Release();
  }
  if (Step.Verb == vWindow) {
    CurrentWindow = FindProcessWindow(ProcessId, Step.Arg);
    return CurrentWindow ? oDone : oNotYet;
  }
  if (Step.Verb == vBox) return oNotYet;  // the watcher answers it when the box shows
  if (Step.Verb == vSleep) {
    if (!Sleeping) {
      Sleeping = true;
      SleepUntil = GetTickCount() + static_cast<DWORD>(std::atoi(Step.Arg.c_str()));
    }
    if (static_cast<LONG>(GetTickCount() - SleepUntil) < 0) return oNotYet;
    Sleeping = false;
    return oDone;
  }
  if (Step.Verb == vWaitFile) {
    // "waitfile PATH": until the file exists, as a sign from another program of the test.
    return GetFileAttributesA(Step.Arg.c_str()) != INVALID_FILE_ATTRIBUTES ? oDone : oNotYet;
  }
  if (Step.Verb == vKillAt) return TryKillAt(Step, ProcessId);
  if (!CurrentWindow || !IsWindow(CurrentWindow)) return Fail("no current window (use a window step first)");
  if (Step.Verb == vSysCommand) {
    // As a choice from the window's system menu.
    PostMessageA(CurrentWindow, WM_SYSCOMMAND, static_cast<WPARAM>(std::atoi(Step.Arg.c_str())), 0);
    return oDone;
  }
  if (Step.Verb == vKey) {
    // "key enter|escape|space|tab": to whatever has the focus, as the keyboard would.
    static const struct { const char* Name; UINT Key; char Char; } keys[] = {
        {"enter", VK_RETURN, '\r'}, {"escape", VK_ESCAPE, 27}, {"space", VK_SPACE, ' '}, {"tab", VK_TAB, '\t'}};
    for (const auto& k : keys)
      if (Step.Arg == k.Name) return PressKey(CurrentWindow, k.Key, k.Char) ? oDone : oNotYet;
    return Fail("unknown key");
  }
  if (Step.Verb == vFocus) {
    // Once the window's thread has a focus at all (see ThreadFocus).
    HWND focus = ThreadFocus(CurrentWindow);
    if (!focus) return oNotYet;
    Emit("{\"event\":\"focus\",\"name\":" + JsonString(ControlName(focus)) + "}");
    return oDone;
  }
  if (Step.Verb == vWaitFocus) return FocusedControlName(CurrentWindow) == Step.Arg ? oDone : oNotYet;
  if (Step.Verb == vSnap) return TrySnap(Step.Arg, "cannot save the picture");
  if (Step.Verb == vWalkPassword) {
    Walk.Password = Step.Arg;
    return oDone;
  }
  if (Step.Verb == vWalk) return TryWalk(Step);
  if (Step.Verb == vWaitPage) {
    // "waitpage N": until the wizard shows page N (its "CwPage" property is N + 1). The wizard may
    // be disabled meanwhile (while the installation runs a program); clicks wait for that anyway.
    const auto shown = reinterpret_cast<uintptr_t>(GetPropA(CurrentWindow, "CwPage"));
    return static_cast<int>(shown) - 1 == std::atoi(Step.Arg.c_str()) && IsWindowVisible(CurrentWindow)
               ? oDone
               : oNotYet;
  }
  if (Step.Verb == vSelect) {
    // "select NAME=INDEX" picks a list box item; the list's parent hears of it.
    const size_t eq = Step.Arg.find('=');
    if (eq == std::string::npos) return Fail("NAME=INDEX expected");
    HWND named = FindControl(CurrentWindow, Step.Arg.substr(0, eq));
    if (!named || !IsWindowVisible(named) || !IsWindowEnabled(named)) return oNotYet;
    SendMessageA(named, LB_SETCURSEL, static_cast<WPARAM>(std::atoi(Step.Arg.c_str() + eq + 1)), 0);
    SendMessageA(GetParent(named), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(named), LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(named));
    return oDone;
  }
  if (Step.Verb == vControls) {
    std::string list;
    for (HWND c : NamedControls(CurrentWindow)) list += (list.empty() ? "" : ",") + ControlJson(c);
    Emit("{\"event\":\"controls\",\"window\":" + WindowJson(CurrentWindow) + ",\"font\":" +
         FormFontJson(CurrentWindow) + ",\"controls\":[" + list + "]}");
    return oDone;
  }
  if (Step.Verb >= vType) return TryChoice(Step, FindControl(CurrentWindow, Step.Arg.substr(0, Step.Arg.find('='))));
  HWND control = FindControl(CurrentWindow, Step.Arg);
  switch (Step.Verb) {
    case vWait:
      return control && IsWindowVisible(control) ? oDone : oNotYet;
    case vWaitText: {
      // "waittext NAME=TEXT": until the control shows a text that contains TEXT.
      const size_t eq = Step.Arg.find('=');
      HWND named = FindControl(CurrentWindow, Step.Arg.substr(0, eq));
      const std::string want = eq == std::string::npos ? "" : Step.Arg.substr(eq + 1);
      return named && ControlText(named).find(want) != std::string::npos ? oDone : oNotYet;
    }
    case vText:
      if (!control) return Fail("no such control");
      Emit("{\"event\":\"text\",\"name\":" + JsonString(Step.Arg) + ",\"control\":" + ControlJson(control) + "}");
      return oDone;
    case vClick:
      // As a user would: only once the button can be seen and pressed, and its window is not
      // disabled by a message box.
      if (!control || !IsWindowVisible(control) || !IsWindowEnabled(control) ||
          !IsWindowEnabled(GetAncestor(control, GA_ROOT)))
        return oNotYet;
      ClickControl(control);
      return oDone;
    default:
      return oDone;
  }
}

namespace {

// How many Next clicks the wizard has handled (it counts them in a window property).
uintptr_t NextCount(HWND Wizard) { return reinterpret_cast<uintptr_t>(GetPropA(Wizard, "CwNextDone")); }

}  // namespace

// Saves the current window once it has painted what it shows.
TStepRunner::TOutcome TStepRunner::TrySnap(const std::string& File, const std::string& Failure) {
  UpdateWindow(CurrentWindow);
  return SnapWindow(CurrentWindow, File) ? oDone : Fail(Failure);
}

// "walk PREFIX": saves each page of the wizard as PREFIX-NN-PAGE.bmp and presses Next, up to the
// page whose Next would start the installation, where it presses Cancel. The wizard names its
// current page in the window property "CwPage" (page number + 1); the walk marks the wizard with
// "CwHoldInstall", so that a Next that would install leaves it on its page and sets
// "CwInstallHeld" (with the Ready page hidden, the page before it is the last). The walk also
// ends, with Cancel, on the password page without a "walkpassword" step (with one, it types the
// password), and where Next returns without leaving the page (a check said no; the wizard
// counts the Next clicks it has handled in "CwNextDone"). It prints a "page" event for each
// picture, listing the page's controls as "controls" does, and a "walk-end" event with the reason.
TStepRunner::TOutcome TStepRunner::TryWalk(const TStep& Step) {
  constexpr int PasswordPage = 2, ReadyPage = 8;
  if (!Walk.Holding) {
    SetPropA(CurrentWindow, "CwHoldInstall", reinterpret_cast<HANDLE>(1));
    Walk.Holding = true;
  }
  const int page = static_cast<int>(reinterpret_cast<uintptr_t>(GetPropA(CurrentWindow, "CwPage"))) - 1;
  if (page < 0 || !IsWindowVisible(CurrentWindow)) return oNotYet;
  const DWORD now = GetTickCount();
  if (Walk.Waiting) {
    if (GetPropA(CurrentWindow, "CwInstallHeld")) return EndWalk(Walk.LastPage, "next-installs");
    // Once Next has returned (the count is set after the page), an unchanged page means no.
    const bool returned = NextCount(CurrentWindow) != Walk.NextDone;
    const int now_page = static_cast<int>(reinterpret_cast<uintptr_t>(GetPropA(CurrentWindow, "CwPage"))) - 1;
    if (now_page == Walk.LastPage) {
      if (returned && IsWindowEnabled(CurrentWindow)) return EndWalk(now_page, "next-refused");
      return oNotYet;  // at work, or showing a message box that the expectations answer
    }
    if (!Walk.Moved) {
      Walk.Moved = true;
      Walk.Since = now;
    }
    if (now - Walk.Since < 400) return oNotYet;  // time to paint the new page
    Walk.Waiting = false;
  }
  if (!IsWindowEnabled(CurrentWindow)) return oNotYet;
  RedrawWindow(CurrentWindow, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  char number[8];
  std::snprintf(number, sizeof number, "-%02d-", Walk.Count + 1);
  const std::string file = Step.Arg + number + std::to_string(page) + ".bmp";
  const TOutcome snapped = TrySnap(file, "cannot save " + file);
  if (snapped != oDone) return snapped;
  ++Walk.Count;
  std::string controls;
  for (HWND c : NamedControls(CurrentWindow)) controls += (controls.empty() ? "" : ",") + ControlJson(c);
  Emit("{\"event\":\"page\",\"page\":" + std::to_string(page) + ",\"file\":" + JsonString(file) +
       ",\"window\":" + WindowJson(CurrentWindow) + ",\"controls\":[" + controls + "]}");
  if (page == ReadyPage) return EndWalk(page, "next-installs");
  if (page == PasswordPage) {
    if (Walk.Password.empty()) return EndWalk(page, "password-needed");
    if (HWND edit = FindControl(CurrentWindow, "PasswordEdit")) TypeInto(edit, Walk.Password);
  }
  Walk.Waiting = true;
  Walk.Moved = false;
  Walk.LastPage = page;
  Walk.NextDone = NextCount(CurrentWindow);
  ClickControl(FindControl(CurrentWindow, "NextButton"));
  return oNotYet;
}

TStepRunner::TOutcome TStepRunner::EndWalk(int Page, const std::string& Reason) {
  Emit("{\"event\":\"walk-end\",\"page\":" + std::to_string(Page) + ",\"reason\":" + JsonString(Reason) + "}");
  ClickControl(FindControl(CurrentWindow, "CancelButton"));
  Walk.Waiting = false;
  return oDone;
}

// "type NAME=TEXT", "checkitem NAME=INDEX", "choose NAME=INDEX": each waits until the control is
// visible and enabled and its window is not disabled by a message box; "items NAME" and
// "waitchecked NAME=STATE" read the control.
TStepRunner::TOutcome TStepRunner::TryChoice(const TStep& Step, HWND Control) {
  const size_t eq = Step.Arg.find('=');
  const std::string value = eq == std::string::npos ? "" : Step.Arg.substr(eq + 1);
  if (Step.Verb == vWaitChecked) {
    // "waitchecked NAME=1|0": until a check box or radio button shows that state (a click is
    // posted, so its effect comes later).
    const WPARAM want = value == "1" ? BST_CHECKED : BST_UNCHECKED;
    return Control && static_cast<WPARAM>(SendMessageA(Control, BM_GETCHECK, 0, 0)) == want ? oDone : oNotYet;
  }
  if (Step.Verb == vItems) {
    if (!Control) return Fail("no such control");
    Emit("{\"event\":\"items\",\"name\":" + JsonString(Step.Arg) + ",\"items\":" + CheckListItemsJson(Control) + "}");
    return oDone;
  }
  if (!Control || !IsWindowVisible(Control) || !IsWindowEnabled(Control) ||
      !IsWindowEnabled(GetAncestor(Control, GA_ROOT)))
    return oNotYet;
  switch (Step.Verb) {
    case vType:
      // A program too busy to take the text within the wait (a loaded machine) gets it again.
      return TypeInto(Control, value) ? oDone : oNotYet;
    case vCheckItem:
      return PressCheckListItem(Control, std::atoi(value.c_str())) ? oDone : Fail("no such item");
    case vChoose:
      return ChooseComboItem(Control, std::atoi(value.c_str())) ? oDone : Fail("no such item");
    default:
      return oDone;
  }
}

}  // namespace testkit
