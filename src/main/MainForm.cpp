#include "main/MainForm.h"

#include <memory>
#include <set>

#include "common/EntrySelection.h"
#include "common/Locale.h"
#include "common/ScriptEvents.h"
#include "common/win/ChoicesFile.h"
#include "common/win/MsgBox.h"
#include "common/win/StepTimes.h"
#include "common/win/WinConstantHost.h"
#include "forms/Application.h"
#include "main/Gradient.h"
#include "main/RunHooks.h"
#include "setupdata/Messages.h"
#include "wizard/win/DiskPrompt.h"
#include "wizard/win/PreviousChoices.h"
#include "wizard/win/WizardForm.h"

namespace cw {

TMainForm* MainForm = nullptr;

namespace {

std::unique_ptr<TMainForm> TheMainForm;
std::unique_ptr<TWizardForm> TheWizardForm;

const TInstallHeader& Header() { return SetupData.InstallHeader; }
bool HasOption(THeaderFlag Flag) { return Header().Options.Contains(Flag); }

// The product this runtime belongs to, for the About box.
const char* const ProductName = "Cobaltwise";
const char* const ProductVersion = "2.0.9 with Zub 2.0.9";
const char* const ProductCopyright = "Copyright (C) 2024 The Cobaltwise Developers";
const char* const ProductWebAddress = "https://cobaltwise.example.org/";

// Sets a flag for the length of a scope, whatever happens in it.
class TFlagScope {
public:
  explicit TFlagScope(bool& Flag) : Flag(Flag) { Flag = true; }
  ~TFlagScope() { Flag = false; }
  TFlagScope(const TFlagScope&) = delete;
  TFlagScope& operator=(const TFlagScope&) = delete;

private:
  bool& Flag;
};

bool ContainsLeadByte(const std::string& S) {
  for (unsigned char c : S)
    if (PathDBCSLeadBytes.Contains(c)) return true;
  return false;
}

void DrawShadowedText(HDC DC, const std::string& Text, RECT R, int Offset, UINT Format) {
  OffsetRect(&R, Offset, Offset);
  SetTextColor(DC, RGB(0, 0, 0));
  DrawTextA(DC, Text.c_str(), static_cast<int>(Text.size()), &R, Format);
  OffsetRect(&R, -Offset, -Offset);
  SetTextColor(DC, RGB(255, 255, 255));
  DrawTextA(DC, Text.c_str(), static_cast<int>(Text.size()), &R, Format);
}

}  // namespace

// ---- creation ----

bool RunsWithoutWindows() { return Header().QuietLevel == qlVerySilent && !RunFacts.Summary.ScriptPresent; }

TMainForm::TMainForm() : Windowless(RunsWithoutWindows()) {
  if (!Windowless) MakeWindow();
}

HWND TMainForm::MadeHandle() {
  if (!Handle()) MakeWindow();
  return Handle();
}

HWND TMainForm::MadeWizardHandle() {
  if (!WizardForm && Windowless && CurStep >= csWizard && !MakingWizard) {
    TFlagScope making(MakingWizard);  // the wizard's own start expands constants too
    MadeHandle();
    TheWizardForm = std::make_unique<TWizardForm>(*this);
    WizardForm = TheWizardForm.get();
  }
  return WizardForm ? WizardForm->Handle() : nullptr;
}

void TMainForm::MakeWindow() {
  TFormArgs args;
  args.ClassName = "TMainForm";
  args.Name = "MainForm";
  args.Color = clNavy;
  args.ClientWidth = 640;
  args.ClientHeight = 480;
  args.Owner = Application.Handle();
  // The frame the background options ask for is the window's from the start: changing it on
  // the made window would make the system rebuild it.
  if (HasOption(hfBackgroundVisible) && !HasOption(hfBackgroundCaption))
    args.BorderStyle = bsNone;
  else if (HasOption(hfBackgroundVisible) && !HasOption(hfBackgroundResizable))
    args.BorderStyle = bsSingle;
  CreateForm(args);
  Application.SetMainForm(this);
  ApplyBackgroundOptions();
  SetCaption(FormatMsg1(msgSetupWindowTitle, Header().ProductName));
  AppendSystemMenuItem(AboutSetupCommand, MessageTable[msgAboutSetupMenuItem]);
  BuildGradientPalette();
  InstallApplicationHooks();
  if (Application.ShowMainForm) {
    ShowWindow(Handle(), StartMaximized ? SW_SHOWMAXIMIZED : SW_SHOW);
    Application.NoteFormShown();
  }
}

TMainForm::~TMainForm() {
  Application.OnActivate = nullptr;
  Application.OnRestore = nullptr;
  Application.OnWindowMessage = nullptr;
  if (MainForm == this) MainForm = nullptr;
}

void TMainForm::ApplyBackgroundOptions() {
  if (!HasOption(hfBackgroundVisible)) {
    Application.ShowMainForm = false;
    return;
  }
  SetBounds(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  StartMaximized = HasOption(hfBackgroundMaximized);
}

void TMainForm::BuildGradientPalette() {
  const COLORREF c1 = ColorToRGB(static_cast<TColor>(Header().BackgroundColor1));
  const COLORREF c2 = ColorToRGB(static_cast<TColor>(Header().BackgroundColor2));
  if (c1 == c2) return;
  struct {
    WORD Version, Count;
    PALETTEENTRY Entries[GradientSteps];
  } palette{0x300, GradientSteps, {}};
  for (int i = 0; i < GradientSteps; ++i) {
    const COLORREF c = BlendColor(c1, c2, i);
    palette.Entries[i] = PALETTEENTRY{GetRValue(c), GetGValue(c), GetBValue(c), 0};
  }
  GradientPalette.Reset(CreatePalette(reinterpret_cast<LOGPALETTE*>(&palette)));
}

void TMainForm::InstallApplicationHooks() {
  // Activation: the palette must be realized again.
  Application.OnActivate = [this] {
    if (GradientPalette) Invalidate();
  };
  Application.OnWindowMessage = [this](UINT Msg, WPARAM, LPARAM) {
    if (Msg == WM_WINDOWPOSCHANGED) OnApplicationWindowPosChanged();
  };
  Application.OnRestore = [this] {
    AppMinimized = false;
    ShowChildForms(true);
  };
}

// The dialogs go with a minimized application and come back with it, except those the run
// keeps hidden.
void TMainForm::OnApplicationWindowPosChanged() {
  const bool minimized = Application.Minimized();
  if (minimized == AppMinimized) return;
  AppMinimized = minimized;
  ShowChildForms(!minimized && IsWindowVisible(Handle()));
}

void TMainForm::ShowChildForms(bool Show) {
  for (TForm* form : Application.Forms()) {
    auto* child = dynamic_cast<TSetupChildForm*>(form);
    if (child && reinterpret_cast<HWND>(GetWindowLongPtrA(child->Handle(), GWLP_HWNDPARENT)) == Handle())
      child->SetVisible(Show && !child->KeepHidden);
  }
}

// ---- messages ----

bool TMainForm::OnMessage(UINT Msg, WPARAM WParam, LPARAM LParam, LRESULT& Result) {
  switch (Msg) {
    case WM_SYSCOMMAND:
      if (WParam != AboutSetupCommand) return false;
      if (!EntriesRunning) ShowAboutDialog();
      return true;
    case WM_NEXTSTEP:
      OnNextStep();
      return true;
    case WM_ERASEBKGND:
      Result = 0;  // FormPaint covers the whole client area
      return true;
    case WM_PAINT: {
      TPaintDC dc(Handle());
      FormPaint(dc.Get());
      return true;
    }
    case WM_SIZE:
      InvalidateRect(Handle(), nullptr, FALSE);  // FormResize
      return false;
    case WM_GETDLGCODE:
      Result = DefWindowProcA(Handle(), Msg, WParam, LParam) | DLGC_WANTTAB;
      return true;
    case WM_KEYDOWN:
      FormKeyDown();
      return true;
    case WM_ENDSESSION:
      if (WParam) RunOutcome.SessionEnding = true;
      return false;
  }
  return false;
}

void TMainForm::OnNextStep() {
  try {
    AdvanceStep();
  } catch (...) {
    if (RunOutcome.ExitCode == ecCompleted) RunOutcome.ExitCode = ecFailedAfterInstall;
    Application.HandleException(std::current_exception());
    try {
      ScriptEvents().CurStepChanged(csTerminate);
    } catch (...) {
      Application.HandleException(std::current_exception());
    }
    Application.Terminate();
  }
}

void TMainForm::PostNextStep() { PostMessageA(Handle(), WM_NEXTSTEP, 0, 0); }

// As the main window's own menu item, so the same rules apply.
void TMainForm::ShowAboutBox() { SendMessageA(Handle(), WM_SYSCOMMAND, AboutSetupCommand, 0); }

namespace {
struct TOwnedWindowSearch {
  HWND Owner, Found;
};
BOOL CALLBACK FindOwnedWindow(HWND Window, LPARAM Param) {
  auto* search = reinterpret_cast<TOwnedWindowSearch*>(Param);
  if (GetWindow(Window, GW_OWNER) != search->Owner) return TRUE;
  search->Found = Window;
  return FALSE;
}
}  // namespace

// Keys on the background go nowhere; the dialog above it comes to the top instead.
void TMainForm::FormKeyDown() {
  TOwnedWindowSearch search{Handle(), nullptr};
  EnumWindows(FindOwnedWindow, reinterpret_cast<LPARAM>(&search));
  if (search.Found) BringWindowToTop(search.Found);
}

void TMainForm::FormPaint(HDC DC) {
  RECT client;
  GetClientRect(Handle(), &client);
  TSelectPalette palette(DC, GradientPalette.Get());
  const COLORREF c1 = ColorToRGB(static_cast<TColor>(Header().BackgroundColor1));
  const COLORREF c2 = ColorToRGB(static_cast<TColor>(Header().BackgroundColor2));
  if (c1 == c2) {
    TBrushHandle brush(CreateSolidBrush(c1));
    FillRect(DC, &client, brush.Get());
  } else {
    const bool horizontal = HasOption(hfHorizontalGradient);
    for (int i = 0; i < GradientSteps; ++i) {
      const RECT band = GradientBand(client, i, horizontal);
      TBrushHandle brush(CreateSolidBrush(0x02000000 | BlendColor(c1, c2, i)));  // PALETTERGB
      FillRect(DC, &band, brush.Get());
    }
  }
  SetBkMode(DC, TRANSPARENT);

  const TWindowFontSettings& fonts = SetupData.WindowFontSettings;
  const std::string& title = Header().ProductName;
  TFontSpec titleSpec;
  ApplyFontSetting(titleSpec, fonts.TitleFontName, fonts.TitleFontSize, "Arial", 29);
  titleSpec.Bold = true;
  titleSpec.Italic = !ContainsLeadByte(title);  // italic double-byte text is hard to read
  {
    TFontHandle font = CreateFontFromSpec(titleSpec);
    TSelectObject selected(DC, font.Get());
    RECT r = client;
    InflateRect(&r, -8, -8);
    DrawShadowedText(DC, title, r, 4, DT_WORDBREAK | DT_NOPREFIX);
  }

  const std::string& copyright = Header().ProductCopyright;
  TFontSpec copyrightSpec;
  ApplyFontSetting(copyrightSpec, fonts.CopyrightFontName, fonts.CopyrightFontSize, "Arial", 8);
  TFontHandle font = CreateFontFromSpec(copyrightSpec);
  TSelectObject selected(DC, font.Get());
  RECT r = client;
  InflateRect(&r, -6, -6);
  RECT measured = r;
  DrawTextA(DC, copyright.c_str(), static_cast<int>(copyright.size()), &measured,
            DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_RIGHT);
  r.top = r.bottom - (measured.bottom - measured.top);
  DrawShadowedText(DC, copyright, r, 1, DT_WORDBREAK | DT_NOPREFIX | DT_RIGHT);
}

// ---- closing ----

bool TMainForm::CloseQuery() {
  if (EntriesRunning) return false;
  if (CurStep >= csFinished) return true;
  if (!ConfirmExitSetup()) return false;
  if (RunningInstall) RunningInstall->RequestCancel();
  return true;
}

bool TMainForm::InstallCancelRequested() const { return RunningInstall && RunningInstall->CancelRequested(); }

// The installation's progress channel lives while it runs: its display is the wizard's Installing
// page, its pump the application's message loop, and the main window asks it to cancel.
TInstallOutcome TMainForm::Install() {
  TInstallProgress Progress(WizardForm ? WizardForm->InstallDisplay() : nullptr);
  Progress.SetMessagePump([&Progress] {
    Application.ProcessMessages();
    // A closed main window ends the message loop, which counts as a confirmed cancel.
    if (Application.Terminated()) Progress.RequestCancel();
  });
  RunningInstall = &Progress;
  struct TForget {
    TInstallProgress*& Running;
    ~TForget() { Running = nullptr; }
  } forget{RunningInstall};
  return RunHooks.RunInstallation(Choices, Progress);
}

bool RunEndRequested() {
  return (MainForm && MainForm->InstallCancelRequested()) || RunOutcome.SessionEnding || Application.Terminated();
}

void TMainForm::OnClose(TCloseAction&) { Closed = true; }

bool ConfirmExitSetup() {
  return MsgBox(MessageTable[msgExitSetupMessage], MessageTable[msgExitSetupTitle], mbConfirmation,
                MB_YESNO | MB_DEFBUTTON2) == IDYES;
}

// ---- the step machine ----

void TMainForm::AdvanceStep() {
  // A stray WM_NEXTSTEP after the last step has nowhere to go.
  while (CurStep != csTerminate) {
    LeaveCurrentStep();
    CurStep = static_cast<TCurStep>(CurStep + 1);
    ScriptEvents().CurStepChanged(CurStep);
    if (!EnterCurrentStep()) return;
  }
}

void TMainForm::LeaveCurrentStep() {
  switch (CurStep) {
    case csWizard: LeaveWizardStep(); break;
    case csCopy: RunEntriesAfterInstall(); break;
    case csFinished: LeaveFinishedStep(); break;
    case csStart:
    case csTerminate: break;
  }
}

bool TMainForm::EnterCurrentStep() {
  switch (CurStep) {
    case csWizard: return EnterWizardStep();
    case csCopy:
      if (!Windowless) {
        Application.Restore();
        Repaint();
      }
      // A failed or cancelled installation has been rolled back: the run ends.
      if (RunHooks.RunInstallation && Install() != TInstallOutcome::Installed) {
        Application.Terminate();
        return false;
      }
      // Without windows no message can come between the steps: the run goes straight on.
      if (Windowless) return true;
      PostNextStep();
      return false;
    case csFinished: return EnterFinishedStep();
    case csTerminate:
      if (Windowless && !Handle())
        Application.Terminate();
      else
        Close();
      return false;
    case csStart: break;
  }
  return false;
}

bool TMainForm::EnterWizardStep() {
  if (Windowless) {
    WindowlessChoices = std::make_unique<TWizardChoices>(SetupData, TChoiceSwitches::From(RunFacts),
                                                         ReadPreviousChoices());
    NoteStep("choices computed (no wizard)");
    return true;
  }
  Application.Restore();
  TheWizardForm = std::make_unique<TWizardForm>(*this);
  WizardForm = TheWizardForm.get();
  NoteStep("wizard created");
  switch (Header().QuietLevel) {
    case qlNormal:
      WizardForm->Show();
      NoteStep("wizard shown");
      return false;
    case qlSilent:
      WizardForm->GoToPage(wpInstalling);
      WizardForm->Show();
      return true;
    default:
      return true;
  }
}

void TMainForm::LeaveWizardStep() {
  Choices = Windowless ? WindowlessChoices->Result() : WizardForm->SaveChoices();
  // From here on {app} and {group} stand for the choices the installation receives.
  SetConstantInstallChoices(&Choices);
  if (!RunFacts.Switches.CmdSaveInf.empty()) SaveChoicesFile(RunFacts.Switches.CmdSaveInf, Choices);
  if (!Windowless) WizardForm->ReleaseDocuments();
}

namespace {
// The entries that are not post-install ones run right after the installation.
bool RunsAfterInstall(const TRunItem& Entry, const TInstallChoices& Choices) {
  return !Entry.Options.Contains(rnPostInstall) && ShouldProcessRunItem(&Choices.Components, &Choices.Tasks, Entry);
}
}  // namespace

void TMainForm::RunEntriesWithoutWizard() {
  TFlagScope running(EntriesRunning);
  for (const TRunItem& entry : SetupData.ItemLists.Runs)
    if (RunsAfterInstall(entry, Choices) && RunHooks.RunEntry) RunHooks.RunEntry(entry);
}

void TMainForm::RunEntriesAfterInstall() {
  if (SetupData.ItemLists.Runs.empty()) return;
  if (Windowless) return RunEntriesWithoutWizard();
  bool hiddenHere = false;
  {
    WizardForm->SetEnabled(false);
    WizardForm->SetCancelEnabled(false);
    TFlagScope running(EntriesRunning);
    struct TRestore {
      bool& HiddenHere;
      ~TRestore() {
        WizardForm->SetCancelEnabled(true);
        WizardForm->SetEnabled(true);
        if (HiddenHere) {
          WizardForm->KeepHidden = false;
          WizardForm->Show();
        }
      }
    } restore{hiddenHere};
    for (const TRunItem& entry : SetupData.ItemLists.Runs) {
      if (!RunsAfterInstall(entry, Choices)) continue;
      WizardForm->ShowRunStatus(entry.StatusText.empty() ? MessageTable[msgStatusRunProgram] : entry.StatusText);
      if (entry.Options.Contains(rnHideWizard)) {
        if (WizardForm->Visible() && !hiddenHere) {
          hiddenHere = true;
          WizardForm->KeepHidden = true;
          WizardForm->Hide();
        }
      } else if (hiddenHere) {
        hiddenHere = false;
        WizardForm->KeepHidden = false;
        WizardForm->Show();
      }
      if (RunHooks.RunEntry) RunHooks.RunEntry(entry);
    }
  }
  Application.BringToFront();
}

bool TMainForm::EnterFinishedStep() {
  if (Windowless) {
    if (!RunOutcome.RestartNeeded)
      for (const TRunItem& entry : SetupData.ItemLists.Runs)
        if (OfferedAfterInstall(&Choices.Components, &Choices.Tasks, entry) && !entry.Options.Contains(rnUnchecked))
          WindowlessRunEntries.push_back(&entry);
    return true;
  }
  if (RunOutcome.RestartNeeded) {
    WizardForm->ShowRestartChoice(ExpandWizardText(MessageTable[msgFinishedRestartLabel]));
  } else {
    WizardForm->CreateRunCheckBoxes(Choices.Components, Choices.Tasks);
  }
  if (Header().QuietLevel != qlNormal) return true;
  TWizardPage nextPage = wpFinished;
  if (!Header().PostInstallDoc.empty()) {
    WizardForm->LoadInfoAfter();
    nextPage = wpInfoAfter;
  } else {
    const bool skipped = (!RunOutcome.RestartNeeded && HasOption(hfHideFinishedPage)) || ScriptEvents().SkipCurPage(wpFinished);
    if (skipped) return true;
  }
  Application.Restore();
  Repaint();
  WizardForm->GoToPage(nextPage);
  WizardForm->KeepHidden = false;
  WizardForm->Show();
  return false;
}

void TMainForm::LeaveFinishedStep() {
  if (!RunOutcome.RestartNeeded) {
    TFlagScope running(EntriesRunning);
    for (const TRunItem* entry : Windowless ? WindowlessRunEntries : WizardForm->CheckedRunEntries())
      if (RunHooks.RunEntry) RunHooks.RunEntry(*entry);
    return;
  }
  RunOutcome.RestartRequested = DecideRestart(
      Header().QuietLevel, RunFacts.Switches.CmdNoRestart, [] { return WizardForm->RestartChosen(); },
      [] {
        return MsgBox(ExpandWizardText(MessageTable[msgFinishedRestartMessage]), "", mbConfirmation,
                      MB_YESNO) == IDYES;
      });
}

bool DecideRestart(uint8_t QuietLevel, bool NoRestart, const std::function<bool()>& YesChosen,
                   const std::function<bool()>& UserAgrees) {
  switch (QuietLevel) {
    case qlNormal: return YesChosen();
    case qlSilent: return !NoRestart && UserAgrees();
    default: return !NoRestart;
  }
}

// ---- dialogs ----

void TMainForm::CenterDialog(TForm& Form) const {
  RECT ref{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (HasOption(hfBackgroundVisible)) {
    GetClientRect(Handle(), &ref);
    MapWindowPoints(Handle(), HWND_DESKTOP, reinterpret_cast<POINT*>(&ref), 2);
  }
  const RECT bounds = Form.BoundsRect();
  const int w = bounds.right - bounds.left, h = bounds.bottom - bounds.top;
  const int x = std::max<int>(0, (ref.left + ref.right) / 2 - w / 2);
  const int y = std::max<int>(0, (ref.top + ref.bottom) / 2 - h / 2);
  Form.SetBounds(x, y, w, h);
}

std::string AboutSetupText(const std::string& Message, const std::string& Note) {
  std::set<char> digits;
  for (size_t i = 0; i + 1 < Message.size(); ++i) {
    if (Message[i] != '%') continue;
    const char next = Message[i + 1];
    if (next >= '1' && next <= '9') digits.insert(next);
    if (next == '%' || (next >= '1' && next <= '9')) ++i;  // passed over as a pair
  }
  const bool complete = digits.count('1') && digits.count('2') && digits.count('3') && digits.count('4');
  const std::string format =
      complete ? Message : "%1 version %2\r\n%3\r\n\r\n%1 home page:\r\n%4";
  std::string text = FormatMsgText(format, {ProductName, ProductVersion, ProductCopyright, ProductWebAddress});
  if (!Note.empty()) text += "\r\n\r\n" + Note;
  return text;
}

void ShowAboutDialog() {
  MsgBox(AboutSetupText(MessageTable[msgAboutSetupMessage], MessageTable[msgAboutSetupNote]),
         MessageTable[msgAboutSetupTitle], mbInformation, MB_OK);
}

// ---- lifetime ----

void CreateMainForm() {
  TheMainForm = std::make_unique<TMainForm>();
  MainForm = TheMainForm.get();
  // A slice found nowhere is asked for; giving up asks the exit question first.
  UseDiskPrompt(ConfirmExitSetup);
  // {hwnd} and {wizardhwnd}: the windows as they are when a constant is expanded.
  SetConstantWindowHandles([]() -> HWND { return MainForm ? MainForm->MadeHandle() : nullptr; },
                           []() -> HWND { return MainForm ? MainForm->MadeWizardHandle() : nullptr; });
}

void FreeForms() {
  SetConstantInstallChoices(nullptr);
  WizardForm = nullptr;
  TheWizardForm.reset();
  MainForm = nullptr;
  TheMainForm.reset();
}

}  // namespace cw
