// The form layer: labels that grow with their text, design-pixel scaling from the dialog font,
// notebooks, the dialog keys, modal showing, the component names the test kit reads, and the
// child messages a parent hands on to its control.
#include <gtest/gtest.h>

#include "ForegroundTurn.h"
#include "FormsTestSupport.h"
#include "forms/LayoutControls.h"
#include "forms/StandardControls.h"
#include "wizard/win/SetupChildForm.h"

namespace cw {
namespace {

using test::TTestForm;

// With AutoSize off, the label keeps its width and the 13 pixels of height until a test calls
// AdjustHeight or SetHeight.
TLabelArgs WrappedLabel(const std::string& Text, int Width) {
  TLabelArgs a;
  a.Name = "Label";
  a.Bounds = {8, 8, Width, 13};
  a.Text = Text;
  a.WordWrap = true;
  a.AutoSize = false;
  return a;
}

TEST(FormLayer, WrappedLabelGrowsAndShrinksWithItsTextAndControlsBelowFollow) {
  TTestForm form;
  TLabel* label = form.Add<TLabel>(WrappedLabel("short", 120));
  TEditArgs editArgs;
  editArgs.Bounds = {8, 24, 120, 100};
  TEdit* below = form.Add<TEdit>(editArgs);
  // Measured while the text is a single short word, so this is the height of one line.
  const int lineHeight = label->TextExtent().cy;

  label->SetText("many words that will never fit on one line of this narrow label");
  const int width = label->Width();
  // AdjustHeight returns the change in height, positive when the label grew, ready to be passed on
  // to the controls below.
  const int delta = label->AdjustHeight();
  EXPECT_GT(delta, lineHeight) << "several lines";
  EXPECT_EQ(label->Width(), width) << "the width stays";
  // Moves the top down and takes the same amount off the height, so the bottom edge stays at 124.
  // A delta of 39 would give top 63 and height 61.
  below->IncTopDecHeight(delta);
  EXPECT_EQ(below->Top(), 24 + delta);
  EXPECT_EQ(below->Height(), 100 - delta);

  label->SetText("one");
  EXPECT_LT(label->AdjustHeight(), 0) << "a shorter text shrinks the label";
  EXPECT_EQ(label->Height(), lineHeight);

  label->SetText("");
  label->AdjustHeight();
  EXPECT_EQ(label->Height(), lineHeight) << "an empty label keeps one line";
}

TEST(FormLayer, TrailingLineBreakKeepsItsEmptyLine) {
  TTestForm form;
  TLabel* label = form.Add<TLabel>(WrappedLabel("one line", 200));
  const int line = label->TextExtent().cy;
  label->SetText("one line\r\n");
  // The text ends after the break, but the empty second line is counted in the height.
  EXPECT_EQ(label->TextExtent().cy, 2 * line) << "the line break is the gap to what follows";
}

// SetTextWithin leaves the label's size alone and shortens the text instead. A text without a
// space offers no place to cut and is shown unchanged, even if it is too long.
TEST(FormLayer, FixedLabelShortensItsTextToWholeWordsAndAnEllipsis) {
  const std::string longText = "words that will never fit into the two lines this narrow label holds at all";
  struct {
    std::string Text, Shown;
  } cases[] = {
      {"fits", "fits"},
      {"unbreakablewordthatistoolongforthelabel", "unbreakablewordthatistoolongforthelabel"},
      {longText, ""},  // checked below: a prefix of whole words and "..."
  };
  for (const auto& c : cases) {
    TTestForm form;
    TLabel* label = form.Add<TLabel>(WrappedLabel("x", 120));
    // Room for exactly two lines, measured with the one-line text "x" that the label starts with.
    label->SetHeight(2 * label->TextExtent().cy);
    label->SetTextWithin(c.Text);
    if (!c.Shown.empty()) {
      EXPECT_EQ(label->Text(), c.Shown);
      continue;
    }
    const std::string shown = label->Text();
    // More than the three dots, so at least something of the text was kept.
    ASSERT_GT(shown.size(), 3u);
    EXPECT_EQ(shown.substr(shown.size() - 3), "...");
    const std::string kept = shown.substr(0, shown.size() - 3);
    EXPECT_EQ(longText.compare(0, kept.size(), kept), 0) << shown;
    // The first character left out is a space, so the last word kept is complete. The kept part
    // does not end in a space of its own.
    EXPECT_EQ(longText[kept.size()], ' ') << "cut between words: " << shown;
    EXPECT_LE(label->TextExtent().cy, label->Height()) << "no line cut at the bottom";
  }
}

TEST(FormLayer, CheckBoxGrowsToAWrappedCaptionOnly) {
  TTestForm form;
  TCheckArgs a;
  a.Bounds = {8, 8, 120, 17};
  a.Text = "short";
  TCheckBox* box = form.Add<TCheckBox>(a);
  EXPECT_EQ(GrowCheckToCaption(*box), 0) << "one line keeps the design height";
  box->SetText("a caption with far too many words for one line of this box");
  const int grown = GrowCheckToCaption(*box);
  EXPECT_GT(grown, 0);
  // The return value is the height added to the 17 pixels of the design.
  EXPECT_EQ(box->Height(), 17 + grown);
  // Windows breaks a button's caption into lines only with this style.
  EXPECT_TRUE(GetWindowLongA(box->Handle(), GWL_STYLE) & BS_MULTILINE);
}

TEST(FormLayer, UnwrappedLabelTakesTheSizeOfItsText) {
  TTestForm form;
  TLabelArgs a;
  // Width and height start at zero, so what is measured below comes from the text alone.
  a.Bounds = {8, 8, 0, 0};
  a.Text = "abc";
  TLabel* label = form.Add<TLabel>(a);
  const int narrow = label->Width();
  EXPECT_GT(narrow, 0);
  label->SetText("abc and a good deal more");
  EXPECT_GT(label->Width(), narrow);
  EXPECT_EQ(label->Height(), label->TextExtent().cy);
}

TEST(FormLayer, LabelsShowAmpersandsAsTheyAre) {
  TTestForm form;
  TLabel* label = form.Add<TLabel>(WrappedLabel("A&B", 200));
  // Without this style a static control takes "&" as a shortcut mark and underlines the next
  // letter instead of showing it.
  EXPECT_TRUE(GetWindowLongA(label->Handle(), GWL_STYLE) & SS_NOPREFIX);
}

TEST(FormLayer, TextScaleMovesExistingControlsAndAppliesToLaterOnes) {
  TTestForm form(200, 100);
  TButtonArgs b;
  b.Bounds = {10, 20, 30, 40};
  TButton* before = form.Add<TButton>(b);
  // The factor is 26 / 13 = 2. It resizes the form's client area and the button already on it, and
  // stays in force for controls added later.
  form.SetTextScale(26, 13);
  EXPECT_EQ(form.ClientWidth(), 400);
  EXPECT_EQ(form.ClientHeight(), 200);
  const RECT r = before->BoundsRect();
  EXPECT_EQ(r.left, 20);
  EXPECT_EQ(r.top, 40);
  EXPECT_EQ(r.right - r.left, 60);
  EXPECT_EQ(r.bottom - r.top, 80);
  // Made from the same design bounds as the first button, and scaled while being created.
  TButton* after = form.Add<TButton>(b);
  EXPECT_EQ(after->Left(), 20);
  EXPECT_EQ(after->Width(), 60);
  EXPECT_EQ(form.Scaled(75), 150);
}

class ScaleFormFontTest : public ::testing::Test {
protected:
  test::TTestRun TestRun;  // the setup data's font settings start and end empty
};

TEST_F(ScaleFormFontTest, MissingDialogFontFallsBackWithTheDesignHeight) {
  SetupData.WindowFontSettings.DialogFontName = "No Such Font Face 123";
  SetupData.WindowFontSettings.DialogFontStandardHeight = 40;  // ignored: the font is missing
  TTestForm form(400, 300);
  ScaleFormFont(form);
  EXPECT_EQ(form.FontSpec().Name, DefaultDialogFontName());
  EXPECT_EQ(form.DesignTextHeight, 13);
  EXPECT_EQ(form.CurTextHeight, TextHeightOf(form.FontHandle()));
  // The form scales by real to design text height: a text height of 16 would make the width 400 *
  // 16 / 13 = 492.
  EXPECT_EQ(form.ClientWidth(), MulDiv(400, form.CurTextHeight, 13));
}

TEST_F(ScaleFormFontTest, InstalledDialogFontScalesByItsStandardHeight) {
  std::string face;
  // Takes the first of these faces that is installed; which one it is does not matter.
  for (const char* candidate : {"MS Sans Serif", "Tahoma", "Arial", "DejaVu Sans"})
    if (IsFontInstalled(candidate)) {
      face = candidate;
      break;
    }
  if (face.empty()) GTEST_SKIP() << "no known font face installed";
  SetupData.WindowFontSettings.DialogFontName = face;
  SetupData.WindowFontSettings.DialogFontSize = 8;
  // Replaces the design height of 13 as divisor: with a text height of 13, the width of 400 would
  // become 200.
  SetupData.WindowFontSettings.DialogFontStandardHeight = 26;
  TTestForm form(400, 300);
  ScaleFormFont(form);
  EXPECT_EQ(form.FontSpec().Name, face);
  EXPECT_EQ(form.DesignTextHeight, 26);
  EXPECT_EQ(form.ClientWidth(), MulDiv(400, form.CurTextHeight, 26));

  SetupData.WindowFontSettings.DialogFontStandardHeight = 0;  // unusable: the design height serves
  TTestForm other(400, 300);
  ScaleFormFont(other);
  EXPECT_EQ(other.DesignTextHeight, 13);
}

TEST(FormLayer, NotebookShowsOnlyTheActivePage) {
  TTestForm form;
  TNotebookArgs a;
  a.Bounds = {0, 0, 200, 100};
  a.Pages = {"One", "Two", "Three"};
  TNotebook* book = form.Add<TNotebook>(a);
  EXPECT_EQ(book->PageIndex(), 0);
  book->SetPageIndex(2);
  EXPECT_EQ(book->PageIndex(), 2);
  // Every page is checked, so a page left visible by the change would be noticed.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(book->Page(i).Visible(), i == 2) << i;
  book->SetPageIndex(7);
  EXPECT_EQ(book->PageIndex(), 2) << "an index out of range changes nothing";
}

// An owner-drawn list box that records what its parent hands on to it.
class TReflectionProbe : public TControl {
public:
  TReflectionProbe(TWinContainer* Parent, const TControlArgs& Args) {
    // The variable owner-drawn style makes the list ask its parent for the height of each item and
    // leaves the drawing to it. LBS_NOTIFY makes it report selection changes.
    CreateWindowHandle(Parent, Args, "LISTBOX", WS_VSCROLL | LBS_OWNERDRAWVARIABLE | LBS_NOTIFY, 0);
  }
  std::vector<int> Commands;
  std::vector<UINT> Notifications;
  int Drawn = 0, Measured = 0;

protected:
  void OnCommand(int NotifyCode) override { Commands.push_back(NotifyCode); }
  bool OnNotify(NMHDR& Header, LRESULT& Result) override {
    Notifications.push_back(Header.code);
    // An unusual number that the test looks for as the return value of the message sent to the
    // parent.
    Result = 42;
    return true;
  }
  bool OnDrawItem(const DRAWITEMSTRUCT& Item) override {
    ++Drawn;
    return true;
  }
  bool OnMeasureItem(MEASUREITEMSTRUCT& Item) override {
    ++Measured;
    Item.itemHeight = 21;
    return true;
  }
};

// Commands, notifications, drawing and measuring reach the child they concern, also inside a
// panel, and the child's answer is the parent's.
TEST(FormLayer, ParentsHandChildMessagesToTheirControl) {
  TTestForm form;
  TPanelArgs p;
  p.Bounds = {0, 0, 200, 150};
  TPanel* panel = form.Add<TPanel>(p);
  TControlArgs a;
  a.Name = "Probe";
  a.Bounds = {8, 8, 150, 100};
  TReflectionProbe* probe = panel->Add<TReflectionProbe>(a);
  HWND list = probe->Handle();

  // The list asks its parent for the item's height during this call, so Measured is already 1 when
  // it returns.
  SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("item"));
  EXPECT_EQ(probe->Measured, 1);
  EXPECT_EQ(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0), 21);

  // A hidden window is not painted, so the form must be shown before drawing can be counted.
  form.Show();
  // Paints at once instead of waiting for the message loop. The count is checked as at least one,
  // since showing the form may have painted already.
  UpdateWindow(list);
  EXPECT_GE(probe->Drawn, 1);

  const int id = GetDlgCtrlID(list);
  // Sent to the panel by hand just as a list box would: id and notification code packed in one
  // parameter, the list's handle in the other.
  SendMessageA(panel->Handle(), WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
  EXPECT_EQ(probe->Commands, std::vector<int>{LBN_SELCHANGE});

  NMHDR header{list, static_cast<UINT_PTR>(id), 1234};
  // The 42 set by the probe has to come back as the panel's own result.
  EXPECT_EQ(SendMessageA(panel->Handle(), WM_NOTIFY, id, reinterpret_cast<LPARAM>(&header)), 42);
  EXPECT_EQ(probe->Notifications, std::vector<UINT>{1234});
}

TEST(FormLayer, ControlsCarryTheirComponentNameForTheTestKit) {
  TTestForm form;
  TButtonArgs b;
  b.Name = "OkButton";
  TButton* button = form.Add<TButton>(b);
  // The window property holds the number of a global atom, not a pointer, and the name is then
  // read from the atom table.
  const auto atom = static_cast<ATOM>(reinterpret_cast<uintptr_t>(GetPropA(button->Handle(), "CwName")));
  char name[64] = {};
  ASSERT_TRUE(GlobalGetAtomNameA(atom, name, sizeof name));
  // Global atoms ignore case and are shared by the session: another program's "OKButton" may
  // give this name its spelling.
  EXPECT_STRCASEEQ(name, "OkButton");
  // The way back from a plain window handle gives the same object.
  EXPECT_EQ(ControlFromHandle(button->Handle()), button);
}

// The keyboard focus belongs to the window in front of the display the tests share: while a
// test presses keys it takes its turn at the front with the test kits of other tests
// (tools/testkit/lib/ForegroundTurn.h), and gets its form to the front again when a window shown
// meanwhile took it.
struct TFrontTurn {
  testkit::TForegroundTurn Turn;
  TFrontTurn() {
    for (int i = 0; i < 1500 && !Turn.Take(); ++i) Sleep(20);
  }
};

// Brings Form to the front and returns the control it gives the focus to (nullptr when it never
// got there).
HWND FocusOnceInFront(TForm& Form) {
  HWND focus = nullptr;
  for (int i = 0; i < 100 && !focus; ++i) {
    SetForegroundWindow(Form.Handle());
    Application.ProcessMessages();
    if (GetActiveWindow() == Form.Handle()) focus = GetFocus();
    if (!focus) Sleep(20);
  }
  return focus;
}

// A form with an OK (default) and a Cancel button that count their clicks.
struct TKeysForm {
  TFrontTurn Front;
  TTestForm Form;
  TEdit* Edit;
  TButton* Ok;
  TButton* Cancel;
  int OkClicks = 0, CancelClicks = 0;

  TKeysForm() {
    TEditArgs e;
    e.Bounds = {8, 8, 100, 21};
    Edit = Form.Add<TEdit>(e);
    TButtonArgs b;
    b.Bounds = {8, 40, 75, 23};
    b.OnClick = [this] { ++OkClicks; };
    Ok = Form.Add<TButton>(b);
    b.Bounds.Left = 90;
    b.OnClick = [this] { ++CancelClicks; };
    Cancel = Form.Add<TButton>(b);
    Form.SetDefaultButton(Ok);
    Form.SetCancelButton(Cancel);
    Form.Show();
    Focused = Edit->Handle();
    TakeFocus();
  }
  // Other test programs on the same display can show a window at any moment, which takes the
  // keyboard focus from this form: each key goes to the control that last had it, and the focus
  // it moved to is read once the form is in front again.
  void TakeFocus() {
    if (GetFocus() == Focused) return;
    FocusOnceInFront(Form);
    SetFocus(Focused);
  }
  void Press(UINT Key) {
    TakeFocus();
    PostMessageA(Focused, WM_KEYDOWN, Key, 0);
    Application.ProcessMessages();
    if (HWND Now = FocusOnceInFront(Form)) Focused = Now;
  }
  HWND Focused = nullptr;
};

TEST(FormLayer, EnterClicksTheDefaultButtonAndEscapeTheCancelButton) {
  TKeysForm f;
  f.Press(VK_RETURN);
  EXPECT_EQ(f.OkClicks, 1);
  // Focus is still in the edit field, so both keys work without either button being focused.
  f.Press(VK_ESCAPE);
  EXPECT_EQ(f.CancelClicks, 1);
  // Null takes the default role away, while the button itself stays visible and enabled.
  f.Form.SetDefaultButton(nullptr);
  f.Press(VK_RETURN);
  EXPECT_EQ(f.OkClicks, 1) << "no default button: Enter clicks nothing";
  f.Cancel->Hide();
  f.Press(VK_ESCAPE);
  EXPECT_EQ(f.CancelClicks, 1) << "a hidden cancel button is not pressed";
}

TEST(FormLayer, TabMovesTheFocusInCreationOrder) {
  TKeysForm f;
  f.Press(VK_TAB);
  // Created as edit, OK, Cancel, so the first Tab leaves the edit field for OK and the second goes
  // on to Cancel.
  EXPECT_EQ(f.Focused, f.Ok->Handle());
  f.Press(VK_TAB);
  EXPECT_EQ(f.Focused, f.Cancel->Handle());
}

// A key posted while the form was in front can arrive after another window took the foreground
// (a test kit's key, another program starting meanwhile): Tab then moves on from the control that
// had the focus, and the form gives the focus to the one it moved to when it is active again.
TEST(FormLayer, TabArrivingInTheBackgroundMovesTheFocusTheFormGetsBack) {
  TKeysForm f;
  TTestForm other;
  TEditArgs e;
  e.Bounds = {8, 8, 100, 21};
  TEdit* otherEdit = other.Add<TEdit>(e);
  other.Show();
  SetForegroundWindow(other.Handle());
  SetFocus(otherEdit->Handle());
  PostMessageA(f.Edit->Handle(), WM_KEYDOWN, VK_TAB, 0);
  Application.ProcessMessages();
  EXPECT_NE(GetActiveWindow(), f.Form.Handle()) << "the key does not bring the form to the front";
  EXPECT_EQ(FocusOnceInFront(f.Form), f.Ok->Handle());
}

TEST(FormLayer, ShowModalDisablesTheOtherFormsUntilAButtonGivesAResult) {
  TTestForm other;
  other.Show();
  TTestForm dialog;
  TButtonArgs b;
  b.ModalResult = mrOk;
  // Starts as true, so the test also fails if the click handler never runs.
  bool otherEnabledMeanwhile = true;
  b.Bounds = {8, 8, 75, 23};
  // Runs while ShowModal is still waiting, the only moment at which the other form can be seen
  // disabled.
  b.OnClick = [&] { otherEnabledMeanwhile = IsWindowEnabled(other.Handle()) != FALSE; };
  TButton* ok = dialog.Add<TButton>(b);
  // Posted before ShowModal, which does not return until there is a result. The click waits in the
  // queue until the modal loop fetches it.
  PostMessageA(ok->Handle(), BM_CLICK, 0, 0);
  // The result comes from the button's ModalResult; the handler itself sets none.
  EXPECT_EQ(dialog.ShowModal(), mrOk);
  EXPECT_FALSE(otherEnabledMeanwhile);
  EXPECT_TRUE(IsWindowEnabled(other.Handle()));
  // Ending the modal loop hides the dialog, but the object remains usable.
  EXPECT_FALSE(dialog.Visible());
}

}  // namespace
}  // namespace cw
