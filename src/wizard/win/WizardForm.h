#pragma once
// TWizardForm: the setup dialog the user works through. It owns the frame every page shares
// (two notebooks, the header, the bevels, the buttons, the large and small pictures) and the
// pages, kept in navigation order behind the page contract of wizard/win/WizardPage.h. It skips
// the pages that do not apply, runs each page's check on Next, tells the script about every page
// change, and tells its host after the Ready page and after the Finished page.
//
// Outer notebook: Welcome, Main, Finished; the inner one, below the header of the Main page,
// holds the pages between.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/EntrySelection.h"
#include "common/RunState.h"
#include "forms/LayoutControls.h"
#include "forms/StandardControls.h"
#include "install/InstallUI.h"
#include "wizard/WizardChoices.h"
#include "wizard/WizardValues.h"
#include "wizard/win/SetupChildForm.h"
#include "wizard/win/WizardHost.h"
#include "wizard/win/WizardPage.h"

namespace cw {

class TBeveledLabel;
class TInstallingPage;
class TFinishedPage;
class TInfoPage;

// Pages of OuterNotebook and InnerNotebook.
enum TOuterPage { opWelcome, opMain, opFinished };
enum TInnerPage {
  ipPassword, ipLicense, ipInfoBefore, ipSelectDir, ipSelectComponents, ipSelectProgramGroup,
  ipSelectTasks, ipReady, ipInstalling, ipInfoAfter, ipScriptDlg
};

// Where a page's surface lies: the notebook pages to select (Inner -1 for the outer pages), and
// for a page that shares a notebook page with others (a script's pages on ScriptDlg) its own
// panel, shown only while the page is.
struct TPageSlot {
  TOuterPage Outer = opMain;
  int Inner = -1;
  TPanel* OwnPanel = nullptr;
};

class TWizardForm : public TSetupChildForm {
public:
  // Facts must outlive the wizard: its choices start from their switches and its pages read them.
  TWizardForm(TWizardHost& Host, const TRunFacts& Facts);
  ~TWizardForm() override;

  // ---- pages ----
  // Adds Page to the navigation after the page AfterID (at the end for -1). The page's context
  // names the surface; Slot says how to bring it into view.
  void AddPage(std::unique_ptr<TWizardPageContent> Page, const TPageSlot& Slot, int AfterID = -1);
  // A context for a page on Surface.
  TWizardPageContext PageContext(TPanel& Surface);
  // The page ID, made now if it was not yet (most pages are made when first needed).
  TWizardPageContent* FindPage(int ID) const;
  bool PageMade(int ID) const;
  TPanel& InnerPage(int Index) const { return InnerNotebook->Page(Index); }
  TPanel& OuterPage(TOuterPage Index) const { return OuterNotebook->Page(Index); }

  int CurPageID() const;
  // Moves to page ID and shows it (the main window's moves: wpInstalling, wpInfoAfter,
  // wpFinished). The one way the current page changes.
  void GoToPage(int ID);
  // For the current page, or for page ID: the page's own rule, then the script.
  bool PageIsSkipped() const;
  bool PageIsSkipped(int ID) const;

  void NextButtonClick();
  void BackButtonClick();
  void CancelButtonClick();

  // ---- what the main window does with the wizard ----
  // The wizard step ends: the pages' choices as the installation receives them; then the
  // documents are emptied.
  TInstallChoices SaveChoices();
  void ReleaseDocuments();
  // The Installing page while [Run] entries run: the status line, and Cancel off or on.
  void ShowRunStatus(const std::string& Text);
  // The Installing page as the installation's display (nullptr in very silent runs).
  TInstallUI* InstallDisplay();
  void SetCancelEnabled(bool Enabled);
  // The Finished page: the restart question instead of the standard text, the user's answer,
  // the postinstall [Run] entries offered as check boxes, and the entries left checked.
  void ShowRestartChoice(const std::string& Text);
  bool RestartChosen() const;
  void CreateRunCheckBoxes(const TNameList& Components, const TNameList& Tasks);
  std::vector<const TRunItem*> CheckedRunEntries() const;
  // The Finished page's label (the restart choice moves below it).
  void SetFinishedLabel(const std::string& Text);
  // The post-install document, loaded once the installation is done.
  void LoadInfoAfter();

  // The names of the components checked at this moment (the tasks page is skipped when no task
  // applies to them); the model's ticks unless a page replaces it.
  std::function<TNameList()> CheckedComponentNames;

  // The choices the pages start with and change.
  std::unique_ptr<TWizardChoices> Choices;

  // ---- the frame ----
  // Each control keeps the window name of the wizard's layout (OuterNotebook is "Notebook1",
  // InnerNotebook "Notebook2", HeaderPanel "PnlMain", HeaderBevel "Bevel1", ButtonBevel "Bevel",
  // WelcomePicturePaintBox "PicturePaintBox", FinishedPicturePaintBox "PicturePaintBox2",
  // ScriptPagePanel "PnlScriptDlg"): the test kit, the preview and the layout tests find the
  // controls by those names.
  TNotebook* OuterNotebook = nullptr;
  TNotebook* InnerNotebook = nullptr;
  TPanel* HeaderPanel = nullptr;
  TLabel* PageNameLabel = nullptr;
  TLabel* PageDescriptionLabel = nullptr;
  TPaintBox* SmallPicturePaintBox = nullptr;
  TPaintBox* WelcomePicturePaintBox = nullptr;
  TPaintBox* FinishedPicturePaintBox = nullptr;
  TBevel* HeaderBevel = nullptr;
  TBevel* ButtonBevel = nullptr;
  TBeveledLabel* BeveledLabel = nullptr;
  TButton* BackButton = nullptr;
  TButton* NextButton = nullptr;
  TButton* CancelButton = nullptr;
  TPanel* ScriptPagePanel = nullptr;  // fills the ScriptDlg page; the script's own pages go here

protected:
  bool OnMessage(UINT Msg, WPARAM WParam, LPARAM LParam, LRESULT& Result) override;
  bool CloseQuery() override;  // FormCloseQuery

private:
  using TPageMaker = std::function<std::unique_ptr<TWizardPageContent>()>;
  struct TPageEntry {
    int ID;
    TPageSlot Slot;
    TPageMaker Make;  // for a page not made yet
    std::unique_ptr<TWizardPageContent> Page;
  };
  static constexpr UINT_PTR IdleMakeTimer = 1;

  void BuildFrame();
  void BuildPages();
  // A page made the first time anything asks about it.
  void AddPageLater(int ID, const TPageSlot& Slot, TPageMaker Make);
  void InsertEntry(TPageEntry Entry, int AfterID);
  TWizardPageContent& PageAt(size_t Index) const;
  void MakeNextPageWhenIdle();
  TFinishedPage& FinishedPage() const;
  void PlaceButtons();
  void ApplyCaption();
  void ShowCurPage();
  void ApplyButtons(const TPageButtons& Buttons);
  int IndexOf(int ID) const;
  TWizardPageContent& Cur() const { return PageAt(CurIndex); }

  TWizardHost& Host;
  const TRunFacts& Facts;
  mutable std::vector<TPageEntry> Pages;
  bool IdleMakeStarted = false, WelcomePainted = false;
  size_t CurIndex = 0;
  size_t ShownIndex = SIZE_MAX;
  TInstallingPage* Installing = nullptr;
  // What the script library reads while the wizard exists: the pages' choices as they stand.
  std::unique_ptr<TChoiceWizardValues> ScriptValues;
};

// Process-wide: the wizard while the run has one, else nullptr (made when the run enters
// csWizard); the script's dialog pages and support functions call into it from the script host.
extern TWizardForm* WizardForm;

}  // namespace cw
