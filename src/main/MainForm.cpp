#include "main/MainForm.h"

#include <memory>

#include "common/Locale.h"
#include "common/ScriptEvents.h"
#include "common/win/MsgBox.h"
#include "common/win/WinConstantHost.h"
#include "forms/Application.h"
#include "main/AboutBox.h"
#include "main/Gradient.h"
#include "main/RunSteps.h"
#include "setupdata/Messages.h"
#include "wizard/win/DiskPrompt.h"
#include "wizard/win/WizardForm.h"

namespace cw {

TMainForm* MainForm = nullptr;

namespace {

std::unique_ptr<TMainForm> TheMainForm;
std::unique_ptr<TWizardForm> TheWizardForm;

const TInstallHeader& Header() { return SetupData.InstallHeader; }
bool HasOption(THeaderFlag Flag) { return Header().Options.Contains(Flag); }

bool ContainsLeadByte(const std::string& S) {
  // Read as unsigned char because lead bytes lie above 0x80, where a plain char can be negative.
  for (unsigned char c : S)
    if (PathDBCSLeadBytes.Contains(c)) return true;
  return false;
}

// The black copy is drawn first, Offset pixels to the right and down, and the white text over it;
// in the other order the shadow would cover the text. R is a copy, so the caller's rectangle stays
// as it was.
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

bool RunsWithoutWindows(const TRunFacts& Facts) {
  return Header().QuietLevel == qlVerySilent && !Facts.Summary.ScriptPresent;
}

TMainForm::TMainForm(const TRunFacts& Facts, TRunOutcome& Outcome, TRunHooks Hooks)
    : Steps(*this, Facts, Outcome, std::move(Hooks)), Windowless(RunsWithoutWindows(Facts)) {
  if (!Windowless) MakeWindow();
}

HWND TMainForm::MadeHandle() {
  if (!Handle()) MakeWindow();
  return Handle();
}

HWND TMainForm::MadeWizardHandle() {
  if (!WizardForm && Windowless && Steps.CurStep >= csWizard && !MakingWizard) {
    TFlagScope making(MakingWizard);  // the wizard's own start expands constants too
    MadeHandle();
    MakeWizard();
  }
  return WizardForm ? WizardForm->Handle() : nullptr;
}

void TMainForm::MakeWizard() {
  TheWizardForm = std::make_unique<TWizardForm>(*this, Steps.Facts);
  WizardForm = TheWizardForm.get();
}

void TMainForm::MakeWindow() {
  TFormArgs args;
  args.ClassName = "TMainForm";
  args.Name = "MainForm";
  args.Color = clNavy;
  // Only a starting size: ApplyBackgroundOptions stretches a visible background to the screen.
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
  // Has to come before the ShowMainForm test below: it turns that off when no background is
  // wanted, and it sets StartMaximized for the show command.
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

// The hooks hold this object's address, so they are taken out before it goes; otherwise the next
// activation or window message would call into a destroyed form.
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
  // These are the measures of the primary monitor, also when there are several.
  SetBounds(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  StartMaximized = HasOption(hfBackgroundMaximized);
}

void TMainForm::BuildGradientPalette() {
  const COLORREF c1 = ColorToRGB(static_cast<TColor>(Header().BackgroundColor1));
  const COLORREF c2 = ColorToRGB(static_cast<TColor>(Header().BackgroundColor2));
  // A plain background needs no palette; GradientPalette then stays empty, which the OnActivate
  // hook tests for.
  if (c1 == c2) return;
  // Laid out like the system's LOGPALETTE, which declares just one entry, but with room for all
  // 64. 0x300 is the version number that structure requires.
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
    // With the state cleared here, a later position message that finds the application restored
    // has nothing left to do.
    AppMinimized = false;
    ShowChildForms(true);
  };
}

// The dialogs go with a minimized application and come back with it, except those the run
// keeps hidden.
void TMainForm::OnApplicationWindowPosChanged() {
  const bool minimized = Application.Minimized();
  // The position message also comes for plain moves and changes of order; only a change between
  // minimized and restored matters, and AppMinimized remembers the last state seen.
  if (minimized == AppMinimized) return;
  AppMinimized = minimized;
  // If the main window is not visible, the dialogs are not shown from here; the OnRestore hook
  // shows them.
  ShowChildForms(!minimized && IsWindowVisible(Handle()));
}

void TMainForm::ShowChildForms(bool Show) {
  for (TForm* form : Application.Forms()) {
    auto* child = dynamic_cast<TSetupChildForm*>(form);
    // For a top-level window GWLP_HWNDPARENT gives the owner, so dialogs owned by another window
    // are left alone.
    if (child && reinterpret_cast<HWND>(GetWindowLongPtrA(child->Handle(), GWLP_HWNDPARENT)) == Handle())
      child->SetVisible(Show && !child->KeepHidden);
  }
}

// ---- messages ----

bool TMainForm::OnMessage(UINT Msg, WPARAM WParam, LPARAM LParam, LRESULT& Result) {
  switch (Msg) {
    case WM_SYSCOMMAND:
      if (WParam != AboutSetupCommand) return false;
      if (!Steps.EntriesRunning) ShowAboutDialog();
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
      if (WParam) Steps.Outcome.SessionEnding = true;
      return false;
  }
  return false;
}

void TMainForm::OnNextStep() {
  try {
    Steps.AdvanceStep();
  } catch (...) {
    if (Steps.Outcome.ExitCode == ecCompleted) Steps.Outcome.ExitCode = ecFailedAfterInstall;
    Application.HandleException(std::current_exception());
    try {
      ScriptEvents().CurStepChanged(csTerminate);
    } catch (...) {
      Application.HandleException(std::current_exception());
    }
    Application.Terminate();
  }
}

// Posted and not sent, so the running AdvanceStep returns before the next one starts; a sent
// message would nest one inside the other.
void TMainForm::PostNextStep() { PostMessageA(Handle(), WM_NEXTSTEP, 0, 0); }

// As the main window's own menu item, so the same rules apply.
void TMainForm::ShowAboutBox() { SendMessageA(Handle(), WM_SYSCOMMAND, AboutSetupCommand, 0); }

namespace {
struct TOwnedWindowSearch {
  HWND Owner, Found;
};
BOOL CALLBACK FindOwnedWindow(HWND Window, LPARAM Param) {
  auto* search = reinterpret_cast<TOwnedWindowSearch*>(Param);
  // TRUE continues the enumeration; the first window with this owner ends it.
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
  // Selected before any band is filled, because the palette-relative brush colours below are
  // matched against the palette of the device context.
  TSelectPalette palette(DC, GradientPalette.Get());
  const COLORREF c1 = ColorToRGB(static_cast<TColor>(Header().BackgroundColor1));
  const COLORREF c2 = ColorToRGB(static_cast<TColor>(Header().BackgroundColor2));
  if (c1 == c2) {
    TBrushHandle brush(CreateSolidBrush(c1));
    FillRect(DC, &client, brush.Get());
  } else {
    const bool horizontal = HasOption(hfHorizontalGradient);
    // With a client height of 630, band 0 fills rows 0 to 9 and band 62 rows 620 to 629.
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
  // DT_CALCRECT draws nothing and only measures the wrapped text, so that it can stand on the
  // bottom edge. In a client area 600 high, r ends at 594, and text 26 high starts at 568.
  DrawTextA(DC, copyright.c_str(), static_cast<int>(copyright.size()), &measured,
            DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_RIGHT);
  r.top = r.bottom - (measured.bottom - measured.top);
  DrawShadowedText(DC, copyright, r, 1, DT_WORDBREAK | DT_NOPREFIX | DT_RIGHT);
}

// ---- closing ----

bool TMainForm::CloseQuery() {
  if (Steps.EntriesRunning) return false;
  if (Steps.CurStep >= csFinished) return true;
  if (!ConfirmExitSetup()) return false;
  Steps.CancelInstall();
  return true;
}

void TMainForm::OnClose(TCloseAction&) { Closed = true; }

bool ConfirmExitSetup() {
  // No is the default button, so a stray Enter does not end setup.
  return MsgBox(MessageTable[msgExitSetupMessage], MessageTable[msgExitSetupTitle], mbConfirmation,
                MB_YESNO | MB_DEFBUTTON2) == IDYES;
}

// ---- dialogs ----

void TMainForm::CenterDialog(TForm& Form) const {
  RECT ref{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (HasOption(hfBackgroundVisible)) {
    GetClientRect(Handle(), &ref);
    // Turns the client rectangle into screen coordinates, which SetBounds needs for a top-level
    // window.
    MapWindowPoints(Handle(), HWND_DESKTOP, reinterpret_cast<POINT*>(&ref), 2);
  }
  const RECT bounds = Form.BoundsRect();
  const int w = bounds.right - bounds.left, h = bounds.bottom - bounds.top;
  // On a 1024 by 768 screen a dialog of 500 by 400 goes to 262, 184. A dialog larger than the area
  // would get a negative position; the limit of 0 keeps its title bar and left edge in reach.
  const int x = std::max<int>(0, (ref.left + ref.right) / 2 - w / 2);
  const int y = std::max<int>(0, (ref.top + ref.bottom) / 2 - h / 2);
  Form.SetBounds(x, y, w, h);
}

// ---- lifetime ----

void CreateMainForm(const TRunFacts& Facts, TRunOutcome& Outcome, TRunHooks Hooks) {
  TheMainForm = std::make_unique<TMainForm>(Facts, Outcome, std::move(Hooks));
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
