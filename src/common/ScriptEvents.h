#pragma once
// The points where the runtime calls the installation script: startup and shutdown, the main
// window's steps, the wizard's pages, the install driver, an entry's Check function and a
// {code:} constant. The script host fills the interface; every method's own body is the answer
// when there is no script, and it is what ScriptEvents() gives while no host is set (startup sets
// the host when the setup has a script).
#include <string>

#include "common/RunState.h"

namespace cw {

class TScriptEvents {
public:
  virtual ~TScriptEvents() = default;

  // Startup compiles the script; shutdown frees it.
  virtual void Start() {}
  virtual void Stop() {}
  // The script declares a procedure or function of that name (any letter case).
  virtual bool HasRoutine(const std::string& Name) { return false; }

  // False ends the run before the main window.
  virtual bool InitializeSetup() { return true; }
  virtual void DeInitializeSetup() {}

  virtual void CurStepChanged(TCurStep CurStep) {}
  virtual void CurPageChanged(TWizardPage CurPage) {}
  virtual bool SkipCurPage(TWizardPage CurPage) { return false; }
  virtual bool NextButtonClick(TWizardPage CurPage) { return true; }
  virtual bool BackButtonClick(TWizardPage CurPage) { return true; }
  virtual bool CheckPassword(const std::string& Password) { return false; }
  // The Ready page's memo; Space is the text of one indentation step.
  virtual std::string UpdateReadyMemo(const std::string& Space) { return ""; }
  // Asked before installing: the script wants a restart at the end.
  virtual bool NeedRestart() { return false; }

  // The Boolean function Name of an entry's Check, called without parameters.
  virtual bool CheckFunction(const std::string& Name) { return true; }
  // The string function Name of a {code:} constant, called with "Default" = Default.
  virtual std::string CodeFunction(const std::string& Name, const std::string& Default) {
    return Default;
  }
};

// The host's interface (not owned); nullptr removes it.
void SetScriptEvents(TScriptEvents* Events);
// What every caller calls: the host's interface while one is set, else the answers without a
// script.
TScriptEvents& ScriptEvents();

}  // namespace cw
