/*
 * Runs the wizard as a walk over an ordered list of entries, each holding either a finished page
 * or the function that makes it. Next checks the current page, asks the script, then steps forward
 * until a page wants to be shown; Back steps the other way, and ShowCurPage brings the result into
 * view. CurIndex is where the walk stands and ShownIndex what is on the screen, so the two differ
 * while a walk is under way. After Ready and Finished the host is posted its next step and takes
 * over.
 */
#include "wizard/win/WizardForm.h"

#include "common/PathNames.h"
#include "common/ScriptEvents.h"
#include "common/TextHelpers.h"
#include "common/win/StepTimes.h"
#include "forms/Application.h"
#include "setupdata/Messages.h"
#include "wizard/win/BeveledLabel.h"
#include "wizard/win/FinishedPage.h"
#include "wizard/win/InfoPage.h"
#include "wizard/win/InstallingPage.h"
#include "wizard/win/LicensePage.h"
#include "wizard/win/PasswordPage.h"
#include "wizard/win/PreviousChoices.h"
#include "wizard/win/ReadyPage.h"
#include "wizard/win/SelectComponentsPage.h"
#include "wizard/win/SelectDirPage.h"
#include "wizard/win/SelectProgramGroupPage.h"
#include "wizard/win/SelectTasksPage.h"
#include "wizard/win/WelcomePage.h"
#include "wizard/win/WizardPicture.h"
#include "wizard/win/WizardTestHooks.h"

namespace cw {

TWizardForm* WizardForm = nullptr;

namespace {

const TInstallHeader& Header() { return SetupData.InstallHeader; }
bool HasOption(THeaderFlag Flag) { return Header().Options.Contains(Flag); }

TButtonArgs ButtonArgs(const std::string& Name, std::function<void()> OnClick) {
  TButtonArgs a;
  a.Name = Name;
  // The left edge of 0 is provisional: PlaceButtons sets it, and reads top and height back from
  // the Cancel button.
  a.Bounds = {0, 326, 75, 23};
  a.OnClick = std::move(OnClick);
  return a;
}

// The script's page events (the answers without a script when there is none).
TWizardPage PageNumber(int ID) { return static_cast<TWizardPage>(ID); }
void PageChanged(int ID) { ScriptEvents().CurPageChanged(PageNumber(ID)); }
bool ScriptSkips(int ID) { return ScriptEvents().SkipCurPage(PageNumber(ID)); }
bool ScriptAllowsNext(int ID) { return ScriptEvents().NextButtonClick(PageNumber(ID)); }
bool ScriptAllowsBack(int ID) { return ScriptEvents().BackButtonClick(PageNumber(ID)); }

}  // namespace

// ---- construction ----

TWizardForm::TWizardForm(TWizardHost& Host, const TRunFacts& Facts) : Host(Host), Facts(Facts) {
  TFormArgs args;
  args.ClassName = "TWizardForm";
  args.Name = "WizardForm";
  args.BorderStyle = bsDialog;
  args.MinimizeBox = args.MaximizeBox = false;
  args.ClientWidth = 495;
  args.ClientHeight = 358;
  CreateChildForm(args);
  // The scale has to be known before the frame, the buttons and the pages are laid out, since they
  // convert design pixels with it.
  ScaleFormFont(*this);
  BuildFrame();
  NoteStep("wizard frame built");
  // The choices come before BuildPages because PageContext hands each page a reference to them.
  Choices = std::make_unique<TWizardChoices>(SetupData, TChoiceSwitches::From(Facts),
                                             ReadPreviousChoices(Facts.Summary));
  CheckedComponentNames = [this] { return Choices->CheckedComponentNames(); };
  ScriptValues = std::make_unique<TChoiceWizardValues>(*Choices);
  SetWizardValues(ScriptValues.get());
  NoteStep("previous choices read");
  BuildPages();
  PageNameLabel->SetBold(true);
  ApplyCaption();
  PlaceButtons();
  BeveledLabel->SetText(" " + MessageTable[msgBeveledLabel]);
  Host.CenterDialog(*this);
  AppendSystemMenuItem(AboutSetupCommand, MessageTable[msgAboutSetupMenuItem]);
  // Showing the first page already raises the script's page event, so the choices, script values
  // and pages must all be ready by now.
  GoToPage(wpWelcome);
  NoteStep("wizard on its first page");
}

TWizardForm::~TWizardForm() {
  // The script library is cut off first, because ScriptValues and the choices it reads are
  // destroyed with the members after this body.
  SetWizardValues(nullptr);
  if (Handle()) RemoveTestHookProperties(Handle());
  if (WizardForm == this) WizardForm = nullptr;
}

void TWizardForm::BuildFrame() {
  TNotebookArgs outer;
  outer.Name = "Notebook1";
  // The frame's parts span the client area exactly (495 design pixels), so none is cut at the
  // right edge.
  outer.Bounds = {0, 0, 495, 313};
  // The names stand in the order of TOuterPage, whose values are used as page indexes; a page
  // added to one must be added to the other at the same place.
  outer.Pages = {"Welcome", "Main", "Finished"};
  OuterNotebook = Add<TNotebook>(outer);
  TPanel& main = OuterNotebook->Page(opMain);

  TPaintBoxArgs large;
  large.Name = "PicturePaintBox";
  large.Bounds = {0, 0, 164, 313};
  large.OnPaint = [](HDC DC, const RECT& R) { PaintWizardPicture(DC, R, wpkLarge); };
  WelcomePicturePaintBox = OuterNotebook->Page(opWelcome).Add<TPaintBox>(large);
  // The same arguments serve the second picture; just the name and the notebook page differ.
  large.Name = "PicturePaintBox2";
  FinishedPicturePaintBox = OuterNotebook->Page(opFinished).Add<TPaintBox>(large);

  TPanelArgs header;
  header.Name = "PnlMain";
  header.Bounds = {0, 0, 495, 58};
  header.Color = clWindow;
  HeaderPanel = main.Add<TPanel>(header);
  // The title ends before the small picture; a longer one ends in "...".
  TLabelArgs name = WizardLabelArgs("PageNameLabel", {24, 10, 410, 13}, false);
  name.AutoSize = false;
  name.EndEllipsis = true;
  PageNameLabel = HeaderPanel->Add<TLabel>(name);
  PageDescriptionLabel = HeaderPanel->Add<TLabel>(WizardLabelArgs("PageDescriptionLabel", {40, 26, 392, 29}));
  TPaintBoxArgs small;
  small.Name = "SmallPicturePaintBox";
  small.Bounds = {438, 1, 55, 55};
  small.OnPaint = [](HDC DC, const RECT& R) { PaintWizardPicture(DC, R, wpkSmall); };
  SmallPicturePaintBox = HeaderPanel->Add<TPaintBox>(small);

  TControlArgs line;
  line.Name = "Bevel1";
  line.Bounds = {0, 58, 495, 2};
  HeaderBevel = main.Add<TBevel>(line);

  TNotebookArgs inner;
  inner.Name = "Notebook2";
  inner.Bounds = {4, 64, 485, 245};
  // Same order as TInnerPage, for the same reason as in the outer notebook.
  inner.Pages = {"Password", "License", "InfoBefore", "SelectDir", "SelectComponents",
                 "SelectProgramGroup", "SelectTasks", "Ready", "Installing", "InfoAfter", "ScriptDlg"};
  InnerNotebook = main.Add<TNotebook>(inner);
  TPanelArgs script;
  script.Name = "PnlScriptDlg";
  script.Bounds = {0, 0, 485, 245};
  ScriptPagePanel = InnerPage(ipScriptDlg).Add<TPanel>(script);

  line.Name = "Bevel";
  line.Bounds = {0, 314, 495, 2};
  ButtonBevel = Add<TBevel>(line);
  TControlArgs beveled;
  beveled.Name = "BeveledLabel";
  beveled.Bounds = {0, 307, 0, 14};
  beveled.Visible = false;
  BeveledLabel = Add<TBeveledLabel>(beveled);

  BackButton = Add<TButton>(ButtonArgs("BackButton", [this] { BackButtonClick(); }));
  NextButton = Add<TButton>(ButtonArgs("NextButton", [this] { NextButtonClick(); }));
  CancelButton = Add<TButton>(ButtonArgs("CancelButton", [this] { CancelButtonClick(); }));
  SetCancelButton(CancelButton);
  SetDefaultButton(NextButton);
}

TWizardPageContext TWizardForm::PageContext(TPanel& Surface) {
  return TWizardPageContext{*Choices, SetupData, Facts, *this, Surface};
}

// The built-in pages in their fixed order, each on its notebook page. Made at once are the
// Welcome page, the pages whose making the script can notice (the directory page moves the
// process's current directory to the folder it shows; the Start Menu folder page settles the
// no-icons choice) and the Installing page, which the install engine reports to. The others are
// made when first needed, or in the idle time after the Welcome page is on the screen.
void TWizardForm::BuildPages() {
  // An Inner of -1 makes ShowCurPage leave the inner notebook as it is.
  auto outer = [](TOuterPage Page) { return TPageSlot{Page, -1, nullptr}; };
  auto inner = [](TInnerPage Page) { return TPageSlot{opMain, Page, nullptr}; };
  // Where and Make are captured by value because the maker is kept in the entry and runs after
  // BuildPages has returned.
  auto later = [this, inner](TWizardPage ID, TInnerPage Where, auto Make) {
    AddPageLater(ID, inner(Where), [this, Where, Make] { return Make(PageContext(InnerPage(Where))); });
  };
  AddPage(std::make_unique<TWelcomePage>(PageContext(OuterPage(opWelcome))), outer(opWelcome));
  later(wpLicense, ipLicense, [](const TWizardPageContext& C) { return std::make_unique<TLicensePage>(C); });
  later(wpPassword, ipPassword, [](const TWizardPageContext& C) { return std::make_unique<TPasswordPage>(C); });
  later(wpInfoBefore, ipInfoBefore,
        [](const TWizardPageContext& C) { return std::make_unique<TInfoPage>(C, wpInfoBefore); });
  AddPage(std::make_unique<TSelectDirPage>(PageContext(InnerPage(ipSelectDir))), inner(ipSelectDir));
  later(wpSelectComponents, ipSelectComponents,
        [](const TWizardPageContext& C) { return std::make_unique<TSelectComponentsPage>(C); });
  AddPage(std::make_unique<TSelectProgramGroupPage>(PageContext(InnerPage(ipSelectProgramGroup))),
          inner(ipSelectProgramGroup));
  later(wpSelectTasks, ipSelectTasks, [](const TWizardPageContext& C) { return std::make_unique<TSelectTasksPage>(C); });
  later(wpReady, ipReady, [](const TWizardPageContext& C) { return std::make_unique<TReadyPage>(C); });
  auto installing = std::make_unique<TInstallingPage>(PageContext(InnerPage(ipInstalling)));
  // Taken before the move, which empties the local pointer. The page object itself stays where it
  // is, even when the vector of entries grows.
  Installing = installing.get();
  AddPage(std::move(installing), inner(ipInstalling));
  later(wpInfoAfter, ipInfoAfter, [](const TWizardPageContext& C) { return std::make_unique<TInfoPage>(C, wpInfoAfter); });
  AddPageLater(wpFinished, outer(opFinished),
               [this] { return std::make_unique<TFinishedPage>(PageContext(OuterPage(opFinished))); });
}

void TWizardForm::AddPage(std::unique_ptr<TWizardPageContent> Page, const TPageSlot& Slot, int AfterID) {
  const int id = Page->ID();
  NoteStep(("page " + std::to_string(id) + " made").c_str());
  InsertEntry(TPageEntry{id, Slot, nullptr, std::move(Page)}, AfterID);
}

void TWizardForm::AddPageLater(int ID, const TPageSlot& Slot, TPageMaker Make) {
  InsertEntry(TPageEntry{ID, Slot, std::move(Make), nullptr}, -1);
}

void TWizardForm::InsertEntry(TPageEntry Entry, int AfterID) {
  // An AfterID that is not in the list also yields -1, so the page goes to the end. After a page
  // at index 3 the new one lands at 4.
  const int after = AfterID < 0 ? -1 : IndexOf(AfterID);
  const size_t at = after < 0 ? Pages.size() : static_cast<size_t>(after) + 1;
  if (Entry.Slot.OwnPanel) Entry.Slot.OwnPanel->Hide();
  Pages.insert(Pages.begin() + static_cast<ptrdiff_t>(at), std::move(Entry));
  // Both indexes keep naming the same page: with the current page at 5, an insertion at 3 makes it
  // 6. The very first entry is exempt, since it becomes the current page at index 0.
  if (at <= CurIndex && Pages.size() > 1) ++CurIndex;
  // SIZE_MAX means that nothing has been shown yet; adding one would wrap it to 0.
  if (ShownIndex != SIZE_MAX && at <= ShownIndex) ++ShownIndex;
}

TWizardPageContent& TWizardForm::PageAt(size_t Index) const {
  if (!Pages[Index].Page) {
    // The maker is moved into a local so that it survives if the entries are reallocated while it
    // runs. It must not ask for its own page, whose Make is empty by then.
    const TPageMaker make = std::move(Pages[Index].Make);
    Pages[Index].Make = nullptr;
    std::unique_ptr<TWizardPageContent> page = make();
    NoteStep(("page " + std::to_string(page->ID()) + " made").c_str());
    Pages[Index].Page = std::move(page);  // the entry again: making a page may add others
  }
  return *Pages[Index].Page;
}

// One page per turn of the message loop once nothing else waits (the Welcome page is painted
// by then), so the pages are ready before the user gets to them.
void TWizardForm::MakeNextPageWhenIdle() {
  if (!WelcomePainted) {
    WelcomePainted = true;
    NoteStep("Welcome page painted (the wizard's first idle turn)");
  }
  for (size_t i = 0; i < Pages.size(); ++i)
    if (!Pages[i].Page) {
      // Called just for its side effect of making the page. Returning right after it lets waiting
      // input be handled before the next one.
      PageAt(i);
      return;
    }
  // Reached once no entry is left without a page. A page added later through AddPage comes ready
  // made and needs no timer.
  KillTimer(Handle(), IdleMakeTimer);
}

int TWizardForm::IndexOf(int ID) const {
  for (size_t i = 0; i < Pages.size(); ++i)
    if (Pages[i].ID == ID) return static_cast<int>(i);
  return -1;
}

bool TWizardForm::PageMade(int ID) const {
  const int i = IndexOf(ID);
  // Looks at the entry directly, because FindPage would make the page and so change the answer.
  return i >= 0 && Pages[static_cast<size_t>(i)].Page != nullptr;
}

TWizardPageContent* TWizardForm::FindPage(int ID) const {
  const int i = IndexOf(ID);
  return i < 0 ? nullptr : &PageAt(static_cast<size_t>(i));
}

void TWizardForm::ApplyCaption() {
  if (HasOption(hfBackgroundVisible)) {
    SetCaption(MessageTable[msgSetupAppTitle]);
    return;
  }
  // The wizard is the only window the user sees: it can be minimized and has an ordinary frame.
  SetCaption(FormatMsg1(msgSetupWindowTitle, Header().ProductName));
  SetBorderStyle(bsSingle, true);
}

void TWizardForm::PlaceButtons() {
  const int width = Scaled(75);
  const int top = CancelButton->Top(), height = CancelButton->Height();
  // Placed from the right edge. At a scale of 1 and a client width of 495, Cancel starts at 408,
  // Next at 323 and Back at 248, so Back and Next touch.
  const int cancelLeft = ClientWidth() - Scaled(12) - width;
  const int nextLeft = cancelLeft - Scaled(10) - width;
  CancelButton->SetBounds(cancelLeft, top, width, height);
  NextButton->SetBounds(nextLeft, top, width, height);
  BackButton->SetBounds(nextLeft - width, top, width, height);
}

// ---- page switching ----

int TWizardForm::CurPageID() const { return Cur().ID(); }

void TWizardForm::GoToPage(int ID) {
  const int i = IndexOf(ID);
  // An unknown ID leaves the current page alone. A known one is shown without Validate, Arrive or
  // the skip rules, so the caller answers for the move.
  if (i < 0) return;
  CurIndex = static_cast<size_t>(i);
  ShowCurPage();
}

void TWizardForm::ApplyButtons(const TPageButtons& Buttons) {
  BackButton->SetVisible(Buttons.BackVisible);
  NextButton->SetVisible(Buttons.NextVisible);
  CancelButton->SetVisible(Buttons.CancelVisible);
  // The texts are set on each change, so wording used by one page does not stay on the next.
  BackButton->SetText(MessageTable[msgButtonBack]);
  NextButton->SetText(MessageTable[Buttons.Next]);
  CancelButton->SetText(MessageTable[Buttons.Cancel]);
  SetDefaultButton(Buttons.NextIsDefault ? NextButton : nullptr);
}

void TWizardForm::ShowCurPage() {
  // On the first call ShownIndex is SIZE_MAX and there is nothing to deactivate. Showing the same
  // page again refreshes it without a Deactivate.
  if (ShownIndex != CurIndex && ShownIndex < Pages.size()) {
    PageAt(ShownIndex).Deactivate();
    if (Pages[ShownIndex].Slot.OwnPanel) Pages[ShownIndex].Slot.OwnPanel->Hide();
  }
  ShownIndex = CurIndex;
  TWizardPageContent& page = PageAt(CurIndex);
  // Fetched after PageAt, because making a page may insert entries and move the vector's storage.
  const TPageEntry& entry = Pages[CurIndex];
  page.Activate();
  OuterNotebook->SetPageIndex(entry.Slot.Outer);
  if (entry.Slot.Inner >= 0) InnerNotebook->SetPageIndex(entry.Slot.Inner);
  if (entry.Slot.OwnPanel) entry.Slot.OwnPanel->Show();

  ApplyButtons(page.Buttons());
  PageNameLabel->SetText(page.Caption());
  // The header holds two lines of description; a longer one ends in "..." rather than in half a line.
  PageDescriptionLabel->SetTextWithin(page.Description());
  OuterNotebook->SetColor(page.FillsForm() ? clWindow : clBtnFace);
  BeveledLabel->SetVisible(!MessageTable[msgBeveledLabel].empty() && !page.FillsForm());
  // Focus is given after the notebooks have switched, when the control's page is the selected one.
  // A page that returns nullptr leaves the focus where it was.
  if (TControl* focus = page.FocusControl()) SetActiveControl(focus);
  MarkShownPage(Handle(), page.ID());
  // The script hears of the page last, so it finds the captions, buttons and focus set and its own
  // changes to them are not overwritten here.
  PageChanged(page.ID());
}

bool TWizardForm::PageIsSkipped() const { return PageIsSkipped(CurPageID()); }

bool TWizardForm::PageIsSkipped(int ID) const {
  TWizardPageContent* page = FindPage(ID);
  // An ID without an entry counts as skipped, so callers need no separate test for it.
  if (!page) return true;
  if (page->SkippedByRule()) return true;
  // The script is asked only if the page's own rule keeps it and the page lets the script decide;
  // the Welcome page does not.
  return page->ScriptMaySkip() && ScriptSkips(ID);
}

void TWizardForm::NextButtonClick() {
  // The test kit's page walk sees when Next has returned (also on a page whose check said no).
  struct TCountNext {
    HWND Window;
    // A destructor does the counting because this method returns in many places.
    ~TCountNext() { CountReturnedNext(Window); }
  } counted{Handle()};
  // The page's own check comes first, so the script is asked only about input the page has
  // accepted.
  if (!Cur().Validate()) return;
  if (!ScriptAllowsNext(CurPageID())) return;
  for (;;) {
    // Tested on each turn and not just for the page the click came from: if Ready is skipped, the
    // loop comes back here with Ready as the current page and the installation starts all the
    // same.
    if (CurPageID() == wpReady) {
      if (InstallationHeldByTestKit(Handle())) {
        // The walk may have moved on to a skipped Ready page, so the position returns to the page
        // still on the screen.
        CurIndex = ShownIndex;
        return;
      }
      GoToPage(wpInstalling);
      Host.PostNextStep();
      return;
    }
    if (CurPageID() == wpFinished) {
      // Set before Hide, so that restoring the application does not bring the wizard back.
      KeepHidden = true;
      Hide();
      Host.PostNextStep();
      return;
    }
    if (CurIndex + 1 >= Pages.size()) return;
    ++CurIndex;
    // Arrive precedes the skip test because it brings the page up to date. On the tasks page it
    // rebuilds the list for the ticked components, and an empty list then sends the walk on to
    // Ready.
    Cur().Arrive();
    if (!PageIsSkipped()) break;
  }
  ShowCurPage();
}

void TWizardForm::BackButtonClick() {
  if (CurIndex == 0) return;
  if (!ScriptAllowsBack(CurPageID())) return;
  // Going back neither validates nor calls Arrive. Index 0 ends the walk without being asked, so
  // there is always a page to show.
  do {
    --CurIndex;
  } while (CurIndex > 0 && PageIsSkipped());
  ShowCurPage();
}

// Takes the same way as closing the window, so both end in CloseQuery and the host's decision.
void TWizardForm::CancelButtonClick() { Close(); }

// The wizard never closes itself: the host decides (exit question, abort during the
// installation, or a quiet end after it).
bool TWizardForm::CloseQuery() {
  Host.RequestClose();
  return false;
}

bool TWizardForm::OnMessage(UINT Msg, WPARAM WParam, LPARAM LParam, LRESULT& Result) {
  // Just the first showing counts, and false lets normal handling go on. If another page is
  // current by then, no timer starts and the remaining pages are made on demand.
  if (Msg == WM_SHOWWINDOW && WParam && !IdleMakeStarted) {
    IdleMakeStarted = true;
    // Timer messages come only when no other message (paint included) waits.
    if (CurPageID() == wpWelcome) SetTimer(Handle(), IdleMakeTimer, 1, nullptr);
    return false;
  }
  if (Msg == WM_TIMER && WParam == IdleMakeTimer) {
    MakeNextPageWhenIdle();
    return true;
  }
  if (Msg != WM_SYSCOMMAND) return false;
  // Windows uses the low four bits of this value itself, so they are masked off: 0xF023 still
  // compares equal to SC_MINIMIZE, 0xF020.
  if ((WParam & 0xFFF0) == SC_MINIMIZE) {
    // The application is minimized as a whole, not this dialog alone.
    Application.Minimize();
    return true;
  }
  if (WParam == AboutSetupCommand) {
    Host.ShowAboutBox();
    return true;
  }
  return false;
}

// ---- the main window's uses ----

// A page not made yet has nothing of its own: its choices are the model's.
TInstallChoices TWizardForm::SaveChoices() {
  for (auto& entry : Pages)
    if (entry.Page) entry.Page->SaveChoices();
  // Read after the loop, so that what the pages have just stored is part of the result.
  return Choices->Result();
}

void TWizardForm::ReleaseDocuments() {
  // Goes over the entries directly, because FindPage would make pages merely to empty them.
  for (auto& entry : Pages)
    if (entry.Page) entry.Page->ReleaseDocument();
}

// Makes the page if it is not there yet, so even a query such as RestartChosen can create it.
// BuildPages must have run, or FindPage returns nullptr here.
TFinishedPage& TWizardForm::FinishedPage() const { return dynamic_cast<TFinishedPage&>(*FindPage(wpFinished)); }

void TWizardForm::ShowRunStatus(const std::string& Text) { Installing->ShowRunStatus(Text); }

TInstallUI* TWizardForm::InstallDisplay() { return Installing->Display(); }

void TWizardForm::SetCancelEnabled(bool Enabled) { CancelButton->SetEnabled(Enabled); }

void TWizardForm::ShowRestartChoice(const std::string& Text) { FinishedPage().ShowRestartChoice(Text); }

bool TWizardForm::RestartChosen() const { return FinishedPage().RestartChosen(); }

void TWizardForm::SetFinishedLabel(const std::string& Text) { FinishedPage().SetFinishedLabel(Text); }

void TWizardForm::CreateRunCheckBoxes(const TNameList& Components, const TNameList& Tasks) {
  FinishedPage().CreateRunCheckBoxes(Components, Tasks);
}

std::vector<const TRunItem*> TWizardForm::CheckedRunEntries() const { return FinishedPage().CheckedRunEntries(); }

// Idle time may have made this page long before the installation ended, so loading its document is
// a step of its own.
void TWizardForm::LoadInfoAfter() { dynamic_cast<TInfoPage&>(*FindPage(wpInfoAfter)).LoadDocument(); }

}  // namespace cw
