#pragma once
// TWizardForm: the setup dialog the user works through. It shows the twelve pages of
// TWizardPage in order on two notebooks (outer: Welcome, Main, Finished; inner, below the header
// of the Main page: the pages between), skips the pages that do not apply, runs each page's
// check on Next, tells the script about every page change, and posts WM_NEXTSTEP to the main
// window after the Ready page and after the Finished page.
//
// The form owns the frame every page shares (notebooks, header, bevels, buttons), the
// Installing page (the install engine's display) and the Finished page's label and restart
// choice. Every other page's content is a TWizardPageContent made on its notebook page by
// BuildPages, which gives the form that page's check, focus and choices.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/EntrySelection.h"
#include "common/RunState.h"
#include "forms/ExtCtrls.h"
#include "forms/StdCtrls.h"
#include "install/InstallUI.h"
#include "wizard/WizardChoices.h"
#include "wizard/WizardText.h"
#include "wizard/WizardValues.h"
#include "wizard/win/ChildFrm.h"
#include "wizard/win/NewGauge.h"

namespace cw {

// The content of one page, made on its notebook page.
class TWizardPageContent {
public:
  virtual ~TWizardPageContent() = default;
  // Next was pressed on the page: its own check; a failing check shows its message.
  virtual bool Validate() { return true; }
  // Next arrived at the page (also when it is skipped next): rebuild what earlier pages decide.
  virtual void Arrive() {}
  // The main window moves the wizard to this page after the installation (for wpInfoAfter the
  // post-install document is loaded then).
  virtual void Prepare() {}
  // The control that gets the focus when the page is shown; nullptr keeps the focus as it is.
  virtual TControl* FocusControl() { return nullptr; }
  // The wizard step ends: copy the page's choices into the run state (WizardDirValue, ...).
  virtual void SaveChoices() {}
  // After that: documents the page shows are emptied; the page is not visited again.
  virtual void ReleaseDocument() {}
};

class TWizardForm : public TSetupChildForm {
public:
  TWizardForm();
  ~TWizardForm() override;

  TWizardPage CurPage = wpWelcome;

  void ShowCurPage();
  bool PageIsSkipped();
  void NextButtonClick();
  void BackButtonClick();
  void CancelButtonClick();

  // What the main window does with the wizard at the ends of the wizard step and the run.
  void SaveChoices();
  void ReleaseDocuments();
  void PreparePage(TWizardPage Page);
  // The Finished page: its label (the restart choice moves below it), and one check box per
  // postinstall [Run] entry that applies, appended to List.
  void SetFinishedLabel(const std::string& Text);
  void CreateRunCheckBoxes(const TNameList& Components, const TNameList& Tasks,
                           std::vector<TCheckBox*>& List);

  // The choices the pages start with and change (made at construction, before the pages,
  // from the switches, the previous installation and the setup data); SaveChoices copies them
  // into the run state before the pages' own SaveChoices.
  std::unique_ptr<TWizardChoices> Choices;

  // The names of the components checked on the components page at this moment (the tasks
  // page is skipped when no task applies to them); the model's ticks unless a page replaces it.
  std::function<TNameList()> CheckedComponentNames;

  // The frame.
  TNotebook* Notebook1 = nullptr;
  TNotebook* Notebook2 = nullptr;
  TPanel* PnlMain = nullptr;
  TLabel* PageNameLabel = nullptr;
  TLabel* PageDescriptionLabel = nullptr;
  TPaintBox* SmallPicturePaintBox = nullptr;
  TBevel* Bevel1 = nullptr;
  TBevel* Bevel = nullptr;
  TLabel* BeveledLabel = nullptr;
  TButton* BackButton = nullptr;
  TButton* NextButton = nullptr;
  TButton* CancelButton = nullptr;
  TPanel* PnlScriptDlg = nullptr;  // fills the ScriptDlg page; the script's own pages go here
  // The Installing page.
  TLabel* StatusLabel = nullptr;
  TLabel* FilenameLabel = nullptr;
  TNewGauge* ProgressGauge = nullptr;
  // The Finished page.
  TLabel* FinishedLabel = nullptr;
  TRadioButton* YesRadio = nullptr;
  TRadioButton* NoRadio = nullptr;
  TCheckBox* FirstRunCheckBox = nullptr;
  int FinishedLabelWidth = 0;

protected:
  bool OnMessage(UINT Msg, WPARAM WParam, LPARAM LParam, LRESULT& Result) override;
  bool CloseQuery() override;  // FormCloseQuery

private:
  // The Installing page as the install engine's display.
  class TInstallingDisplay : public TInstallUI {
  public:
    explicit TInstallingDisplay(TWizardForm& Form) : Form(Form) {}
    void ShowStatus(const std::string& Text) override;
    void ShowFilename(const std::string& Text) override;
    void ShowProgress(int64_t Value, int64_t Maximum) override;

  private:
    TWizardForm& Form;
  };

  void BuildFrame();
  void BuildInstallingPage();
  void BuildFinishedPage();
  void BuildPages();
  void PlaceButtons();
  void ApplyCaption();
  void FillPageDescriptions();
  void FocusPageControl();
  TPanel& InnerPage(int Index) const { return Notebook2->Page(Index); }
  TWizardPageContent* Content(TWizardPage Page) const { return Pages[Page].get(); }

  std::array<std::unique_ptr<TWizardPageContent>, WizardPageCount> Pages;
  std::array<std::string, WizardPageCount> PageDescriptions;
  TInstallingDisplay Display{*this};
  TRunStateWizardValues ScriptValues;  // what the script library reads while the wizard exists
};

// The wizard while the run has one, else nullptr (made when the run enters csWizard).
extern TWizardForm* WizardForm;

}  // namespace cw
