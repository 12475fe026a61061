#pragma once
// The last page before the installation: a summary of the choices (or the script's own text
// from UpdateReadyMemo), rebuilt on every arrival. Enter in the summary presses Install.
#include "wizard/win/WizardPage.h"

namespace cw {

class TReadyPage : public TWizardPageContent {
public:
  explicit TReadyPage(const TWizardPageContext& Context);
  int ID() const override { return wpReady; }
  std::string Caption() const override { return MessageTable[msgWizardReady]; }
  std::string Description() const override;
  bool SkippedByRule() override { return HasOption(hfHideReadyPage); }
  TPageButtons Buttons() const override;
  TControl* FocusControl() override;
  void Arrive() override { BuildReadyMemo(); }
  void BuildReadyMemo();

  TLabel* ReadyLabel = nullptr;
  TMemo* ReadyMemo = nullptr;

private:
  static LRESULT CALLBACK MemoProc(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam);
};

// The summary of the choices, line by line, each value indented by Space; Summary says which
// lists the setup has.
std::string ReadyMemoText(const TWizardChoices& Choices, const TSetupSummary& Summary, const std::string& Space);

}  // namespace cw
