#pragma once
// The steps of a scripted user: a list of actions done in order on the program's windows, each
// waiting until it can be done (the watcher gives up at its timeout). See cwtk.cpp for the
// language.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ForegroundTurn.h"

namespace testkit {

struct TBoxAnswer {
  std::string Text;    // must occur in the box's text; "*" matches any
  std::string Button;  // OK, Cancel, Yes, ... or a caption
};

// "TEXT=BUTTON" (split at the last "="); false when there is no "=".
bool ParseBoxAnswer(const std::string& Text, TBoxAnswer& Answer);

// The exit code of a program that a killat step ended.
constexpr UINT KilledExitCode = 99;

class TStepRunner {
public:
  using TEmit = std::function<void(const std::string& JsonLine)>;
  // Steps that cannot be parsed are reported by Error() before the program starts.
  TStepRunner(const std::vector<std::string>& Steps, TEmit Emit);
  const std::string& Error() const { return ParseError; }

  // Does every step that can be done now. False after a step failed (reported already).
  bool Advance(DWORD ProcessId);
  // The answer of the current step when it is a "box" step, else nullptr.
  const TBoxAnswer* CurrentBox() const;
  void BoxAnswered();
  // Some step still to come answers a box.
  bool BoxAhead() const;
  bool Done() const { return Next >= Steps.size(); }
  std::string Current() const { return Done() ? "" : Steps[Next].Source; }

private:
  // The verbs from vType on are done by TryChoice.
  enum TVerb { vWindow, vWait, vWaitText, vText, vControls, vClick, vSysCommand, vBox, vSleep,
               vKey, vFocus, vWaitFocus, vSnap, vSelect, vWalk, vWalkPassword, vWaitPage, vWaitFile, vKillAt, vType, vCheckItem,
               vChoose, vItems,
               vWaitChecked };
  struct TStep {
    TVerb Verb;
    std::string Arg;
    TBoxAnswer Box;
    std::string Source;
  };
  enum TOutcome { oDone, oNotYet, oFailed };

  TOutcome Try(const TStep& Step, DWORD ProcessId);
  TOutcome TrySnap(const std::string& File, const std::string& Failure);
  TOutcome TryWalk(const TStep& Step);
  TOutcome EndWalk(int Page, const std::string& Reason);
  TOutcome TryKillAt(const TStep& Step, DWORD ProcessId);
  TOutcome Fail(const std::string& Reason);
  TOutcome TryChoice(const TStep& Step, HWND Control);  // the steps of ChoiceSteps.h

  std::vector<TStep> Steps;
  size_t Next = 0;
  HWND CurrentWindow = nullptr;
  DWORD SleepUntil = 0;
  bool Sleeping = false;
  // The walk through the wizard's pages: the pictures saved, and after a Next the page it was
  // pressed on, the wizard's count of handled Next clicks then, and since when the new page
  // shows; the password to type on the password page.
  struct TWalk {
    int Count = 0;
    int LastPage = -1;
    bool Holding = false;
    bool Waiting = false;
    bool Moved = false;
    uintptr_t NextDone = 0;
    DWORD Since = 0;
    std::string Password;
  } Walk;
  // How far the killat step has read its file, and the part of a line read so far.
  struct TKill {
    uint64_t ReadTo = 0;
    std::string Pending;
  } Kill;
  TForegroundTurn ForegroundTurn;  // held by the steps that need the keyboard focus
  TEmit Emit;
  std::string ParseError;
};

}  // namespace testkit
