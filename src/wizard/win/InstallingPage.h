#pragma once
// The page shown while the installation runs: the install engine's display (status line, file
// name, progress bar). Only Cancel is offered.
#include "install/InstallUI.h"
#include "wizard/win/PathLabel.h"
#include "wizard/win/ProgressGauge.h"
#include "wizard/win/WizardPage.h"

namespace cw {

class TInstallingPage : public TWizardPageContent, private TInstallUI {
public:
  explicit TInstallingPage(const TWizardPageContext& Context);
  int ID() const override { return wpInstalling; }
  std::string Caption() const override { return MessageTable[msgWizardInstalling]; }
  std::string Description() const override { return WizardText(MessageTable[msgInstallingLabel]); }
  TPageButtons Buttons() const override;
  TControl* FocusControl() override;
  // The status line while [Run] entries run after the installation.
  void ShowRunStatus(const std::string& Text) { ShowStatus(Text); }
  // What the installation shows its progress on; nullptr in very silent runs.
  TInstallUI* Display();

  TLabel* StatusLabel = nullptr;
  TNewPathLabel* FilenameLabel = nullptr;
  TNewGauge* ProgressGauge = nullptr;

private:
  void ShowStatus(const std::string& Text) override;
  void ShowFilename(const std::string& Text) override;
  void ShowProgress(int64_t Value, int64_t Maximum) override;
};

}  // namespace cw
