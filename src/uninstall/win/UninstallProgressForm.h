#pragma once
// The uninstaller's window while it removes the application: a status line and a gauge that
// fills as the log's records are undone.
#include <memory>
#include <string>

#include "forms/Form.h"

namespace cw {

class TLabel;
class TNewGauge;

class TUninstallProgressForm : public TForm {
public:
  // The dialog font of the installation (from the messages tail); an unknown font falls back to
  // the standard dialog font.
  TUninstallProgressForm(const std::string& ProductName, const std::string& FontName, int FontSize);

  void SetRange(int Count);
  void SetProgress(int Done);

protected:
  // The window cannot be closed while the uninstall runs.
  bool CloseQuery() override { return false; }

private:
  TLabel* StatusLabel = nullptr;
  TNewGauge* ProgressGauge = nullptr;
};

}  // namespace cw
