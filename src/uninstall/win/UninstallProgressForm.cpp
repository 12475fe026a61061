#include "uninstall/win/UninstallProgressForm.h"

#include <algorithm>

#include "forms/Application.h"
#include "forms/Font.h"
#include "forms/StandardControls.h"
#include "setupdata/Messages.h"
#include "wizard/win/ProgressGauge.h"

namespace cw {

TUninstallProgressForm::TUninstallProgressForm(const std::string& ProductName, const std::string& FontName,
                                               int FontSize) {
  TFormArgs Args;
  Args.ClassName = "TUninstallProgressForm";
  Args.Name = "UninstallProgressForm";
  Args.Caption = FormatMsg1(msgUninstallAppFullTitle, ProductName);
  Args.BorderStyle = bsDialog;
  Args.SystemMenu = true;
  Args.MinimizeBox = Args.MaximizeBox = false;
  Args.ClientWidth = 420;
  Args.ClientHeight = 96;
  Args.Owner = Application.Handle();
  CreateForm(Args);

  TFontSpec Font = FontSpec();
  // Starts from the form's own font and applies the name and size asked for, with the default
  // dialog font at 8 points as the fallback.
  ApplyFontSetting(Font, FontName, FontSize, DefaultDialogFontName(), 8);
  SetFont(Font);
  SetTextScale(TextHeightOf(FontHandle()), StandardDesignTextHeight);

  TLabelArgs Status;
  Status.Name = "StatusLabel";
  Status.Bounds = {16, 16, 388, 26};
  Status.WordWrap = true;
  Status.AutoSize = false;
  Status.Text = FormatMsg1(msgUninstallStatusLabel, ProductName);
  StatusLabel = Add<TLabel>(Status);

  TNewGaugeArgs Gauge;
  Gauge.Name = "ProgressGauge";
  Gauge.Bounds = {16, 52, 388, 21};
  ProgressGauge = Add<TNewGauge>(Gauge);

  // In the middle of the screen, as the boxes before and after it.
  const RECT Bounds = BoundsRect();
  const int W = Bounds.right - Bounds.left, H = Bounds.bottom - Bounds.top;
  // A window 426 wide on a screen of 1024 starts at (1024 - 426) / 2 = 299. One larger than the
  // screen would get a negative position; it starts at 0 instead, so its caption stays reachable.
  SetBounds(std::max(0, (GetSystemMetrics(SM_CXSCREEN) - W) / 2), std::max(0, (GetSystemMetrics(SM_CYSCREEN) - H) / 2),
            W, H);
}

void TUninstallProgressForm::SetRange(int Count) {
  ProgressGauge->SetMinValue(0);
  // A log without records still gets a range of 0 to 1, so the maximum stays above the minimum.
  ProgressGauge->SetMaxValue(Count > 0 ? Count : 1);
  ProgressGauge->SetProgress(0);
}

void TUninstallProgressForm::SetProgress(int Done) { ProgressGauge->SetProgress(Done); }

}  // namespace cw
