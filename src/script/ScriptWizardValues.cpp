/*
 * Answers the script's questions about the wizard through one shared pointer, which the installed
 * functions read afresh at each call. They can therefore be installed before a wizard exists, but
 * the pointer must go back to nullptr before the wizard is destroyed.
 */
#include "script/ScriptWizardValues.h"

#include "common/CommaText.h"
#include "script/ScriptFunctions.h"

namespace cw {

namespace {

TWizardValues* Wizard = nullptr;

template <typename TRead>
void SetStringValue(const char* Name, TRead Read) {
  // Read is captured by copy because the stored function outlives this call.
  SetScriptFunction(Name, [Read](TPasCallArgs& A) { A.Result().SetString(Wizard ? Read(*Wizard) : ""); });
}

}  // namespace

void SetWizardValues(TWizardValues* Values) { Wizard = Values; }

void InstallWizardValueFunctions() {
  SetStringValue("WizardDirValue", [](TWizardValues& W) { return W.DirValue(); });
  SetStringValue("WizardGroupValue", [](TWizardValues& W) { return W.GroupValue(); });
  SetStringValue("WizardSetupType", [](TWizardValues& W) { return W.SetupTypeName(); });
  SetScriptFunction("WizardSelectedComponents", [](TPasCallArgs& A) {
    // Wizard is tested before A[0] is read; True in A[0] asks for descriptions.
    A.Result().SetString(Wizard ? GetCommaText(Wizard->SelectedComponents(A[0].GetBoolean())) : "");
  });
  SetScriptFunction("WizardSelectedTasks", [](TPasCallArgs& A) {
    A.Result().SetString(Wizard ? GetCommaText(Wizard->SelectedTasks(A[0].GetBoolean())) : "");
  });
  SetScriptFunction("WizardNoIcons", [](TPasCallArgs& A) { A.Result().SetBoolean(Wizard && Wizard->NoIcons()); });
  SetScriptFunction("ShouldProcessEntry", [](TPasCallArgs& A) {
    if (!Wizard) {
      A.Result().SetInt(srUnknown);
      return;
    }
    // Names are fetched at each call, so the answer follows the wizard's current choices.
    const TNameList components = Wizard->SelectedComponents(false), tasks = Wizard->SelectedTasks(false);
    const bool yes = ShouldProcessEntry(&components, &tasks, A[0].GetString(), A[1].GetString(), "");
    A.Result().SetInt(yes ? srYes : srNo);
  });
}

}  // namespace cw
