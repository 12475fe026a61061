#include "wizard/win/WizardForm.h"

#include <limits>

#include "common/PathFunc.h"
#include "common/ScriptEvents.h"
#include "common/StringFunc.h"
#include "forms/Application.h"
#include "main/MainForm.h"
#include "setupdata/Messages.h"
#include "wizard/win/PreviousChoices.h"
#include "wizard/win/SelectComponentsPage.h"
#include "wizard/win/SelectTasksPage.h"

namespace cw {

TWizardForm* WizardForm = nullptr;

namespace {

const TInstallHeader& Header() { return SetupData.InstallHeader; }
bool HasOption(THeaderFlag Flag) { return Header().Options.Contains(Flag); }

// Pages of Notebook1 and Notebook2.
enum TOuterPage { opWelcome, opMain, opFinished };
enum TInnerPage {
  ipPassword, ipLicense, ipInfoBefore, ipSelectDir, ipSelectComponents, ipSelectProgramGroup,
  ipSelectTasks, ipReady, ipInstalling, ipInfoAfter, ipScriptDlg
};
constexpr int NoInnerPage = -1;
constexpr int NoDescription = -1;

struct TPageInfo {
  TOuterPage Outer;
  int Inner;
  TSetupMessageID Title;
  int Description;  // message id or NoDescription
  bool Expanded;    // the description goes through ExpandWizardText
};

// Indexed by TWizardPage.
constexpr TPageInfo PageTable[WizardPageCount] = {
    {opWelcome, NoInnerPage, msgWizardWelcome, NoDescription, false},
    {opMain, ipLicense, msgWizardLicense, msgLicenseLabel, false},
    {opMain, ipPassword, msgWizardPassword, msgPasswordLabel1, false},
    {opMain, ipInfoBefore, msgWizardInfoBefore, msgInfoBeforeLabel, false},
    {opMain, ipSelectDir, msgWizardSelectDir, msgSelectDirDesc, true},
    {opMain, ipSelectComponents, msgWizardSelectComponents, msgSelectComponentsDesc, true},
    {opMain, ipSelectProgramGroup, msgWizardSelectProgramGroup, msgSelectStartMenuFolderDesc, true},
    {opMain, ipSelectTasks, msgWizardSelectTasks, msgSelectTasksDesc, true},
    {opMain, ipReady, msgWizardReady, msgReadyLabel1, true},
    {opMain, ipInstalling, msgWizardInstalling, msgInstallingLabel, true},
    {opMain, ipInfoAfter, msgWizardInfoAfter, msgInfoAfterLabel, false},
    {opFinished, NoInnerPage, msgWizardFinished, NoDescription, false},
};

bool IsFramePage(TWizardPage Page) { return Page == wpWelcome || Page == wpFinished; }

TLabelArgs LabelArgs(const std::string& Name, TDesignRect Bounds, bool WordWrap = false,
                     bool AutoSize = true) {
  TLabelArgs a;
  a.Name = Name;
  a.Bounds = Bounds;
  a.WordWrap = WordWrap;
  a.AutoSize = AutoSize;
  return a;
}

TButtonArgs ButtonArgs(const std::string& Name, std::function<void()> OnClick) {
  TButtonArgs a;
  a.Name = Name;
  a.Bounds = {0, 326, 75, 23};
  a.OnClick = std::move(OnClick);
  return a;
}

}  // namespace

// ---- construction ----

TWizardForm::TWizardForm() {
  TFormArgs args;
  args.ClassName = "TWizardForm";
  args.Name = "WizardForm";
  args.BorderStyle = bsDialog;
  args.MinimizeBox = args.MaximizeBox = false;
  args.ClientWidth = 495;
  args.ClientHeight = 358;
  CreateChildForm(args);
  ScaleFormFont(*this);
  BuildFrame();
  BuildInstallingPage();
  BuildFinishedPage();
  Choices = std::make_unique<TWizardChoices>(SetupData, TChoiceSwitches::FromRunState(),
                                             ReadPreviousChoices());
  CheckedComponentNames = [this] { return Choices->CheckedComponentNames(); };
  BuildPages();
  PageNameLabel->SetBold(true);
  ApplyCaption();
  PlaceButtons();
  BeveledLabel->SetText(" " + MessageTable[msgBeveledLabel]);
  FillPageDescriptions();
  if (MainForm) MainForm->CenterDialog(*this);
  AppendSystemMenuItem(AboutSetupCommand, MessageTable[msgAboutSetupMenuItem]);
  // Very silent runs show nothing, so the engine runs without a display.
  if (Header().QuietLevel != qlVerySilent) InstallUI = &Display;
  SetWizardValues(&ScriptValues);
  CurPage = wpWelcome;
  ShowCurPage();
}

TWizardForm::~TWizardForm() {
  if (InstallUI == &Display) InstallUI = nullptr;
  SetWizardValues(nullptr);
  if (WizardForm == this) WizardForm = nullptr;
}

void TWizardForm::BuildFrame() {
  TNotebookArgs outer;
  outer.Name = "Notebook1";
  outer.Bounds = {0, 0, 496, 313};
  outer.Pages = {"Welcome", "Main", "Finished"};
  Notebook1 = Add<TNotebook>(outer);
  TPanel& main = Notebook1->Page(opMain);

  TPanelArgs header;
  header.Name = "PnlMain";
  header.Bounds = {0, 0, 497, 58};
  header.Color = clWindow;
  PnlMain = main.Add<TPanel>(header);
  PageNameLabel = PnlMain->Add<TLabel>(LabelArgs("PageNameLabel", {24, 10, 0, 0}));
  PageDescriptionLabel = PnlMain->Add<TLabel>(LabelArgs("PageDescriptionLabel", {40, 26, 392, 29}, true, false));
  TPaintBoxArgs small;
  small.Name = "SmallPicturePaintBox";
  small.Bounds = {438, 1, 55, 55};
  small.OnPaint = [](HDC DC, const RECT& R) {
    TBrushHandle back(CreateSolidBrush(ColorToRGB(static_cast<TColor>(Header().WizardSmallBitmapBackColor))));
    FillRect(DC, &R, back.Get());
  };
  SmallPicturePaintBox = PnlMain->Add<TPaintBox>(small);

  TControlArgs line;
  line.Name = "Bevel1";
  line.Bounds = {0, 58, 497, 2};
  Bevel1 = main.Add<TBevel>(line);

  TNotebookArgs inner;
  inner.Name = "Notebook2";
  inner.Bounds = {4, 64, 485, 245};
  inner.Pages = {"Password", "License", "InfoBefore", "SelectDir", "SelectComponents",
                 "SelectProgramGroup", "SelectTasks", "Ready", "Installing", "InfoAfter", "ScriptDlg"};
  Notebook2 = main.Add<TNotebook>(inner);
  TPanelArgs script;
  script.Name = "PnlScriptDlg";
  script.Bounds = {0, 0, 485, 245};
  PnlScriptDlg = InnerPage(ipScriptDlg).Add<TPanel>(script);

  line.Name = "Bevel";
  line.Bounds = {0, 314, 495, 2};
  Bevel = Add<TBevel>(line);
  // Disabled, the static draws its text etched, as a caption set into the bevel line.
  TLabelArgs beveled = LabelArgs("BeveledLabel", {0, 307, 0, 0});
  beveled.Enabled = false;
  beveled.Visible = false;
  BeveledLabel = Add<TLabel>(beveled);
  SetWindowPos(BeveledLabel->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

  BackButton = Add<TButton>(ButtonArgs("BackButton", [this] { BackButtonClick(); }));
  NextButton = Add<TButton>(ButtonArgs("NextButton", [this] { NextButtonClick(); }));
  CancelButton = Add<TButton>(ButtonArgs("CancelButton", [this] { CancelButtonClick(); }));
  SetCancelButton(CancelButton);
  SetDefaultButton(NextButton);
}

void TWizardForm::BuildInstallingPage() {
  TPanel& page = InnerPage(ipInstalling);
  StatusLabel = page.Add<TLabel>(LabelArgs("StatusLabel", {35, 12, 417, 13}, false, false));
  TLabelArgs file = LabelArgs("FilenameLabel", {35, 28, 417, 13}, false, false);
  file.PathEllipsis = true;
  FilenameLabel = page.Add<TLabel>(file);
  TNewGaugeArgs gauge;
  gauge.Name = "ProgressGauge";
  gauge.Bounds = {35, 54, 417, 21};
  ProgressGauge = page.Add<TNewGauge>(gauge);
  ProgressGauge->SetBold(true);
}

void TWizardForm::BuildFinishedPage() {
  TPanel& page = Notebook1->Page(opFinished);
  FinishedLabel = page.Add<TLabel>(LabelArgs("FinishedLabel", {184, 16, 289, 13}, true, false));
  FinishedLabelWidth = FinishedLabel->Width();
  FinishedLabel->SetText(ExpandWizardText(MessageTable[ShortcutsExist ? msgFinishedLabel : msgFinishedLabelNoIcons]) +
                         "\r\n\r\n" + MessageTable[msgClickFinish]);
  FinishedLabel->AdjustHeight();
  TCheckArgs radio;
  radio.Name = "YesRadio";
  radio.Bounds = {184, 96, 289, 17};
  radio.Text = MessageTable[msgYesRadio];
  radio.Visible = false;
  radio.Checked = true;
  radio.GroupStart = true;
  YesRadio = page.Add<TRadioButton>(radio);
  radio.Name = "NoRadio";
  radio.Bounds.Top = 124;
  radio.Text = MessageTable[msgNoRadio];
  radio.Checked = false;
  radio.GroupStart = false;
  NoRadio = page.Add<TRadioButton>(radio);
}

// The contents of the pages between Welcome and Finished (other than Installing) are made here,
// each on its notebook page, as Pages[page].
void TWizardForm::BuildPages() {
  Pages[wpSelectComponents] = std::make_unique<TSelectComponentsPage>(InnerPage(ipSelectComponents), *this);
  Pages[wpSelectTasks] = std::make_unique<TSelectTasksPage>(InnerPage(ipSelectTasks), *this);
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
  const int cancelLeft = ClientWidth() - Scaled(12) - width;
  const int nextLeft = cancelLeft - Scaled(10) - width;
  CancelButton->SetBounds(cancelLeft, top, width, height);
  NextButton->SetBounds(nextLeft, top, width, height);
  BackButton->SetBounds(nextLeft - width, top, width, height);
}

void TWizardForm::FillPageDescriptions() {
  for (int p = 0; p < WizardPageCount; ++p) {
    const TPageInfo& info = PageTable[p];
    if (info.Description == NoDescription) continue;
    const std::string& text = MessageTable[static_cast<TSetupMessageID>(info.Description)];
    PageDescriptions[p] = info.Expanded ? ExpandWizardText(text) : text;
  }
}

// ---- page switching ----

void TWizardForm::ShowCurPage() {
  const TPageInfo& info = PageTable[CurPage];
  Notebook1->SetPageIndex(info.Outer);
  if (info.Inner != NoInnerPage) Notebook2->SetPageIndex(info.Inner);

  BackButton->SetVisible((CurPage >= wpLicense && CurPage <= wpReady) ||
                         (CurPage == wpFinished && !Header().PostInstallDoc.empty()));
  NextButton->SetVisible(CurPage != wpInstalling);
  CancelButton->SetVisible(CurPage <= wpInstalling);

  BackButton->SetText(MessageTable[msgButtonBack]);
  TSetupMessageID next = msgButtonNext, cancel = msgButtonCancel;
  switch (CurPage) {
    case wpLicense: next = msgButtonYes; cancel = msgButtonNo; break;
    case wpReady: next = msgButtonInstall; break;
    case wpFinished: next = msgButtonFinish; break;
    default: break;
  }
  NextButton->SetText(MessageTable[next]);
  CancelButton->SetText(MessageTable[cancel]);

  PageNameLabel->SetText(MessageTable[info.Title]);
  PageDescriptionLabel->SetText(PageDescriptions[CurPage]);
  Notebook1->SetColor(IsFramePage(CurPage) ? clWindow : clBtnFace);
  BeveledLabel->SetVisible(!MessageTable[msgBeveledLabel].empty() && !IsFramePage(CurPage));
  // On the license page Enter must not accept the licence.
  SetDefaultButton(CurPage == wpLicense ? nullptr : NextButton);
  FocusPageControl();
  ScriptEvents().CurPageChanged(CurPage);
}

void TWizardForm::FocusPageControl() {
  TControl* target = nullptr;
  switch (CurPage) {
    case wpWelcome:
    case wpReady: target = NextButton; break;
    case wpInstalling: target = CancelButton; break;
    case wpFinished:
      if (FirstRunCheckBox && FirstRunCheckBox->Visible()) target = FirstRunCheckBox;
      else if (YesRadio->Visible() && YesRadio->Checked()) target = YesRadio;
      else if (NoRadio->Visible() && NoRadio->Checked()) target = NoRadio;
      else target = NextButton;
      break;
    default:
      if (TWizardPageContent* content = Content(CurPage)) target = content->FocusControl();
      break;
  }
  if (target) SetActiveControl(target);
}

bool TWizardForm::PageIsSkipped() {
  bool skipped = false;
  switch (CurPage) {
    case wpLicense: skipped = Header().LicenseDoc.empty(); break;
    case wpPassword: skipped = !PasswordNeeded; break;
    case wpInfoBefore: skipped = Header().PreInstallDoc.empty(); break;
    case wpSelectDir: skipped = HasOption(hfHideDirPage) || !HasOption(hfCreateProductDir); break;
    case wpSelectComponents: skipped = !ComponentsExist; break;
    case wpSelectProgramGroup: skipped = HasOption(hfHideGroupPage); break;
    case wpSelectTasks: {
      const TNameList components = CheckedComponentNames ? CheckedComponentNames() : TNameList{};
      skipped = true;
      for (const TTaskItem& task : SetupData.ItemLists.Tasks)
        if (ShouldProcessEntry(&components, nullptr, task.Components, "", task.Check)) {
          skipped = false;
          break;
        }
      break;
    }
    case wpReady: skipped = HasOption(hfHideReadyPage); break;
    default: break;
  }
  if (skipped) return true;
  return CurPage != wpWelcome && ScriptEvents().SkipCurPage(CurPage);
}

void TWizardForm::NextButtonClick() {
  if (TWizardPageContent* content = Content(CurPage); content && !content->Validate()) return;
  if (!ScriptEvents().NextButtonClick(CurPage)) return;
  for (;;) {
    if (CurPage == wpReady) {
      CurPage = wpInstalling;
      ShowCurPage();
      MainForm->PostNextStep();
      return;
    }
    if (CurPage == wpFinished) {
      KeepHidden = true;
      Hide();
      MainForm->PostNextStep();
      return;
    }
    CurPage = static_cast<TWizardPage>(CurPage + 1);
    if (TWizardPageContent* content = Content(CurPage)) content->Arrive();
    if (!PageIsSkipped()) break;
  }
  ShowCurPage();
}

void TWizardForm::BackButtonClick() {
  if (CurPage == wpWelcome) return;
  if (!ScriptEvents().BackButtonClick(CurPage)) return;
  do {
    CurPage = static_cast<TWizardPage>(CurPage - 1);
  } while (PageIsSkipped());
  ShowCurPage();
}

void TWizardForm::CancelButtonClick() { Close(); }

// The wizard never closes itself: the main window decides (exit question, abort during the
// installation, or a quiet end after it).
bool TWizardForm::CloseQuery() {
  if (MainForm) MainForm->Close();
  return false;
}

bool TWizardForm::OnMessage(UINT Msg, WPARAM WParam, LPARAM LParam, LRESULT& Result) {
  if (Msg != WM_SYSCOMMAND) return false;
  if ((WParam & 0xFFF0) == SC_MINIMIZE) {
    Application.Minimize();
    return true;
  }
  if (WParam == AboutSetupCommand && MainForm) {
    SendMessageA(MainForm->Handle(), WM_SYSCOMMAND, AboutSetupCommand, 0);
    return true;
  }
  return false;
}

// ---- the main window's uses ----

void TWizardForm::SaveChoices() {
  Choices->SaveToRunState();
  for (auto& page : Pages)
    if (page) page->SaveChoices();
}

void TWizardForm::ReleaseDocuments() {
  for (auto& page : Pages)
    if (page) page->ReleaseDocument();
}

void TWizardForm::PreparePage(TWizardPage Page) {
  if (TWizardPageContent* content = Content(Page)) content->Prepare();
}

void TWizardForm::SetFinishedLabel(const std::string& Text) {
  FinishedLabel->SetWidth(FinishedLabelWidth);
  FinishedLabel->SetText(Text + "\r\n");
  FinishedLabel->AdjustHeight();
  const int y = FinishedLabel->Top() + FinishedLabel->Height();
  YesRadio->SetTop(y);
  NoRadio->SetTop(y + Scaled(24));
}

void TWizardForm::CreateRunCheckBoxes(const TNameList& Components, const TNameList& Tasks,
                                      std::vector<TCheckBox*>& List) {
  TPanel& page = Notebook1->Page(opFinished);
  int y = YesRadio->Top();
  for (const TRunItem& entry : SetupData.ItemLists.Runs) {
    if (!entry.Options.Contains(rnPostInstall) || !ShouldProcessRunItem(&Components, &Tasks, entry))
      continue;
    TCheckArgs args;
    args.Name = "RunCheckBox" + std::to_string(List.size());
    args.Checked = !entry.Options.Contains(rnUnchecked);
    if (!entry.Description.empty())
      args.Text = entry.Description;
    else
      args.Text = FormatMsg1(entry.Options.Contains(rnShellExec) ? msgRunEntryShellExec : msgRunEntryExec,
                             ExtractFileName(entry.Name));
    TCheckBox* box = page.Add<TCheckBox>(args);
    box->SetBounds(YesRadio->Left(), y, YesRadio->Width(), YesRadio->Height());
    box->Tag = reinterpret_cast<intptr_t>(&entry);
    y += Scaled(24);
    List.push_back(box);
    if (!FirstRunCheckBox) FirstRunCheckBox = box;
  }
}

// ---- the Installing page as the engine's display ----

void TWizardForm::TInstallingDisplay::ShowStatus(const std::string& Text) {
  Form.StatusLabel->SetText(Text);
  Form.StatusLabel->Repaint();
}

void TWizardForm::TInstallingDisplay::ShowFilename(const std::string& Text) {
  Form.FilenameLabel->SetText(Text);
  Form.FilenameLabel->Repaint();
}

void TWizardForm::TInstallingDisplay::ShowProgress(int64_t Value, int64_t Maximum) {
  // The gauge counts in 32 bits: large totals are scaled down together with the value.
  Maximum = std::max<int64_t>(Maximum, 0);
  while (Maximum > std::numeric_limits<int32_t>::max()) {
    Maximum >>= 1;
    Value >>= 1;
  }
  Form.ProgressGauge->SetMaxValue(static_cast<int32_t>(Maximum));
  Form.ProgressGauge->SetProgress(static_cast<int32_t>(std::clamp<int64_t>(Value, 0, Maximum)));
  Form.ProgressGauge->Repaint();
}

}  // namespace cw
