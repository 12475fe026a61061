#include "Steps.h"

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
               {"items", vItems, true}, {"waitchecked", vWaitChecked, true}};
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
      case oFailed: return false;
    }
  }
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

TStepRunner::TOutcome TStepRunner::Fail(const std::string& Reason) {
  Emit("{\"event\":\"step-failed\",\"step\":" + JsonString(Steps[Next].Source) + ",\"reason\":" +
       JsonString(Reason) + "}");
  return oFailed;
}

TStepRunner::TOutcome TStepRunner::Try(const TStep& Step, DWORD ProcessId) {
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
  if (!CurrentWindow || !IsWindow(CurrentWindow)) return Fail("no current window (use a window step first)");
  if (Step.Verb == vSysCommand) {
    // As a choice from the window's system menu.
    PostMessageA(CurrentWindow, WM_SYSCOMMAND, static_cast<WPARAM>(std::atoi(Step.Arg.c_str())), 0);
    return oDone;
  }
  if (Step.Verb == vControls) {
    std::string list;
    for (HWND c : NamedControls(CurrentWindow)) list += (list.empty() ? "" : ",") + ControlJson(c);
    Emit("{\"event\":\"controls\",\"window\":" + WindowJson(CurrentWindow) + ",\"controls\":[" + list + "]}");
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
      TypeInto(Control, value);
      return oDone;
    case vCheckItem:
      return PressCheckListItem(Control, std::atoi(value.c_str())) ? oDone : Fail("no such item");
    case vChoose:
      return ChooseComboItem(Control, std::atoi(value.c_str())) ? oDone : Fail("no such item");
    default:
      return oDone;
  }
}

}  // namespace testkit
