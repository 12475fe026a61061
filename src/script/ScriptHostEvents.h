#pragma once
// The script host's side of the script event interface: each event calls the script's function
// of that name with the event's parameter names, and gives the event's default when the script
// has no answer (no such function, or an error). Check functions, {code:} functions and
// UpdateReadyMemo must exist.
#include <string>

#include "common/ScriptEvents.h"

namespace cw {

class TScriptHostEvents : public TScriptEvents {
public:
  void Start() override;  // compiles the setup data's script
  void Stop() override;
  bool HasRoutine(const std::string& Name) override;
  bool InitializeSetup() override;
  void DeInitializeSetup() override;
  void CurStepChanged(TCurStep CurStep) override;       // "CurStep"
  void CurPageChanged(TWizardPage CurPage) override;    // "CurPage"
  bool SkipCurPage(TWizardPage CurPage) override;
  bool NextButtonClick(TWizardPage CurPage) override;
  bool BackButtonClick(TWizardPage CurPage) override;
  bool CheckPassword(const std::string& Password) override;     // "Password"
  std::string UpdateReadyMemo(const std::string& Space) override;  // "Space"
  bool NeedRestart() override;
  bool CheckFunction(const std::string& Name) override;
  std::string CodeFunction(const std::string& Name, const std::string& Default) override;  // "Default"
};

}  // namespace cw
