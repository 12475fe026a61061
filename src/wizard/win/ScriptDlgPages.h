#pragma once
// The script's own input screens inside the wizard. A script opens the page from one of its
// events (typically NextButtonClick); the page takes over the wizard's page area, its caption
// and its Back and Next buttons, shows one input screen per call (text fields, options, a
// folder chooser) and returns to the script when the user presses Back or Next. The wizard
// stays responsive during the wait. Closing the page gives the wizard its own look back.
#include <functional>
#include <string>
#include <vector>

#include "forms/Gdi.h"

namespace cw {

class TWizardForm;

// The page of one run, over the wizard that exists at the time of each call.
class TScriptDlgPage {
public:
  // False when there is no wizard to open the page in.
  bool Open();
  bool IsOpen() const { return Opened; }
  bool SetCaption(const std::string& Caption);
  bool SetSubCaption1(const std::string& SubCaption1);
  // The label above the inputs of the following screens (kept until set again).
  void SetSubCaption2(const std::string& Text) { SubCaption2 = Text; }
  // Each returns true for Next and false for Back or an ending application; the values the
  // user entered come back in every case. Values grows to the number of prompts.
  bool QueryArray(const std::vector<std::string>& Prompts, std::vector<std::string>& Values);
  bool OptionArray(const std::vector<std::string>& Prompts, std::vector<std::string>& Values,
                   bool Exclusive);
  bool Dir(const std::string& AppendDir, std::string& Value);
  // Restores the wizard (all of its look when FullRestore, else only the buttons' handlers).
  void Close(bool FullRestore);

private:
  // The wizard's look before the page was opened.
  struct TSavedState {
    int OuterNotebookPage = 0, InnerNotebookPage = 0;
    bool BackVisible = false, NextVisible = false, CancelVisible = false;
    std::string BackCaption, NextCaption, CancelCaption;
    bool BeveledLabelVisible = false, NextDefault = false;
    std::string PageName, PageDescription;
    TColor OuterNotebookColor = 0;
    std::function<void()> BackOnClick, NextOnClick;
  };
  void SaveState(TWizardForm& W);
  void PrepareScreen(TWizardForm& W, bool ForTextFields, int& Y0);
  void ShowScreen(TWizardForm& W);
  bool Wait();
  void FreeControls(TWizardForm& W);

  bool Opened = false;
  bool BackPressed = false, NextPressed = false;
  std::string SubCaption2;
  std::string AppendDir;
  TSavedState Saved;
};

// The run's page (the script functions and the host's close service use it).
TScriptDlgPage& ScriptDlgPage();

// Installs the ten page functions and the host's CloseDialogPage service.
void InstallScriptDlgPageFunctions();

}  // namespace cw
