#pragma once
// What the wizard needs of the window that runs it. The main window implements this; the wizard
// never sees the main window itself.
#include <windows.h>

namespace cw {

class TForm;

// The "About" item of the system menus of the main window and the wizard.
constexpr UINT AboutSetupCommand = 9999;

class TWizardHost {
public:
  virtual ~TWizardHost() = default;
  // The wizard left wpReady (the installation starts) or wpFinished (the run ends).
  virtual void PostNextStep() = 0;
  // The user closed the wizard: the host decides whether the run ends.
  virtual void RequestClose() = 0;
  virtual void CenterDialog(TForm& Form) const = 0;
  virtual void ShowAboutBox() = 0;
  // The window the script's {hwnd} stands for.
  virtual HWND HostWindow() const = 0;
};

}  // namespace cw
