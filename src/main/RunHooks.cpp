#include "main/RunHooks.h"

namespace cw {

TRunHooks RunHooks;

void CallCurStepChanged(TCurStep Step) {
  if (ScriptPresent && RunHooks.CurStepChanged) RunHooks.CurStepChanged(Step);
}

void CallCurPageChanged(TWizardPage Page) {
  if (ScriptPresent && RunHooks.CurPageChanged) RunHooks.CurPageChanged(Page);
}

bool CallSkipCurPage(TWizardPage Page) {
  return ScriptPresent && RunHooks.SkipCurPage && RunHooks.SkipCurPage(Page);
}

bool CallNextButtonClick(TWizardPage Page) {
  return !ScriptPresent || !RunHooks.NextButtonClick || RunHooks.NextButtonClick(Page);
}

bool CallBackButtonClick(TWizardPage Page) {
  return !ScriptPresent || !RunHooks.BackButtonClick || RunHooks.BackButtonClick(Page);
}

}  // namespace cw
