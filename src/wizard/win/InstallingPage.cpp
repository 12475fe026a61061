#include "wizard/win/InstallingPage.h"

#include <algorithm>
#include <limits>

#include "wizard/win/WizardForm.h"

namespace cw {

TInstallingPage::TInstallingPage(const TWizardPageContext& Context) : TWizardPageContent(Context) {
  // The status keeps the gauge's width; a longer one (a run entry's own text) ends in "...".
  TLabelArgs status = WizardLabelArgs("StatusLabel", {35, 12, 417, 13}, false);
  status.AutoSize = false;
  status.EndEllipsis = true;
  StatusLabel = Surface().Add<TLabel>(status);
  TNewPathLabelArgs file;
  file.Name = "FilenameLabel";
  file.Bounds = {35, 28, 417, 13};
  FilenameLabel = Surface().Add<TNewPathLabel>(file);
  TNewGaugeArgs gauge;
  gauge.Name = "ProgressGauge";
  gauge.Bounds = {35, 54, 417, 21};
  ProgressGauge = Surface().Add<TNewGauge>(gauge);
  ProgressGauge->SetBold(true);
}

// Very silent runs show nothing, so the engine runs without a display.
TInstallUI* TInstallingPage::Display() { return Header().QuietLevel != qlVerySilent ? this : nullptr; }

TPageButtons TInstallingPage::Buttons() const {
  TPageButtons b;
  b.BackVisible = b.NextVisible = false;
  return b;
}

TControl* TInstallingPage::FocusControl() { return Form().CancelButton; }

void TInstallingPage::ShowStatus(const std::string& Text) {
  StatusLabel->SetText(Text);
  StatusLabel->Repaint();
}

void TInstallingPage::ShowFilename(const std::string& Text) {
  FilenameLabel->SetText(Text);
  FilenameLabel->Repaint();
}

void TInstallingPage::ShowProgress(int64_t Value, int64_t Maximum) {
  // The gauge counts in 32 bits: large totals are scaled down together with the value.
  Maximum = std::max<int64_t>(Maximum, 0);
  while (Maximum > std::numeric_limits<int32_t>::max()) {
    Maximum >>= 1;
    Value >>= 1;
  }
  ProgressGauge->SetMaxValue(static_cast<int32_t>(Maximum));
  ProgressGauge->SetProgress(static_cast<int32_t>(std::clamp<int64_t>(Value, 0, Maximum)));
  ProgressGauge->Repaint();
}

}  // namespace cw
