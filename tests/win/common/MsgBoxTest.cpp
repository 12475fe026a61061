#include "common/win/MsgBox.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "TestSupport.h"
#include "common/win/DialogFont.h"

namespace cw {
namespace {

// A plain top-level window of this program, standing in for a form.
class TTestWindow {
public:
  explicit TTestWindow(DWORD ExStyle) {
    // Static, so the class is registered once however many windows are made; a second registration
    // of the same name would fail.
    static const ATOM cls = [] {
      WNDCLASSA wc{};
      wc.lpfnWndProc = DefWindowProcA;
      wc.hInstance = GetModuleHandleA(nullptr);
      wc.lpszClassName = "CwMsgBoxTestWindow";
      return RegisterClassA(&wc);
    }();
    (void)cls;
    Handle =
        CreateWindowExA(ExStyle, "CwMsgBoxTestWindow", "form", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10,
                        10, 200, 100, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    // Gives the form a child that can hold the keyboard focus, to check that the focus returns to
    // it.
    Edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 5, 5, 100, 20, Handle, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
  }
  // Destroying the form also destroys its edit child.
  ~TTestWindow() { DestroyWindow(Handle); }
  HWND Handle, Edit;
};

struct TSeenDuringBox {
  std::string Caption, Text;
  // Both start as true, so a watcher that never finds the box fails the checks that expect false.
  bool FormEnabled = true, FormTopmost = true;
};

// Waits for the message box of this process, notes what it and the form look like, and
// presses its button.
void WatchAndClose(HWND Form, TSeenDuringBox& Seen) {
  const DWORD pid = GetCurrentProcessId();
  // 500 rounds of 20 ms: after about 10 seconds the watcher gives up.
  for (int i = 0; i < 500; ++i) {
    HWND box = nullptr;
    // Goes through the top-level windows of the dialog class one after another. Dialogs of other
    // processes and hidden ones are passed over, and box ends as null if none fits.
    while ((box = FindWindowExA(nullptr, box, "#32770", nullptr))) {
      DWORD owner = 0;
      GetWindowThreadProcessId(box, &owner);
      if (owner == pid && IsWindowVisible(box)) break;
    }
    if (box) {
      char buf[256];
      GetWindowTextA(box, buf, sizeof(buf));
      Seen.Caption = buf;
      Seen.FormEnabled = IsWindowEnabled(Form);
      Seen.FormTopmost = (GetWindowLongA(Form, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
      // Comes last, because pressing the button ends the box and lets MsgBox put the form back as
      // it was.
      PostMessageA(box, WM_COMMAND, IDOK, 0);
      return;
    }
    Sleep(20);
  }
}

TEST(MsgBox, DisablesAndUntopmostsTheFormsWhileShown) {
  TTestWindow form(WS_EX_TOPMOST);
  SetActiveWindow(form.Handle);
  SetFocus(form.Edit);
  TSeenDuringBox seen;
  // Has to start before MsgBox, which does not return until someone closes the box. std::ref is
  // needed since a thread copies its arguments otherwise.
  std::thread watcher(WatchAndClose, form.Handle, std::ref(seen));
  const int r = MsgBox("Hello", "", mbInformation, MB_OK);
  // Only after the join may seen be read without racing the watcher.
  watcher.join();
  EXPECT_EQ(r, IDOK);
  EXPECT_EQ(seen.Caption, "Information");  // the default caption
  EXPECT_FALSE(seen.FormEnabled);
  EXPECT_FALSE(seen.FormTopmost);
  EXPECT_TRUE(IsWindowEnabled(form.Handle));
  EXPECT_TRUE(GetWindowLongA(form.Handle, GWL_EXSTYLE) & WS_EX_TOPMOST);
  // The focus is back on the edit field, not just somewhere on the form.
  EXPECT_EQ(GetFocus(), form.Edit);
}

TEST(MsgBox, StoredAndGivenCaptions) {
  TTestWindow form(0);
  SetMessageBoxTitle(mbError, "Setup Error");
  TSeenDuringBox seen;
  std::thread watcher(WatchAndClose, form.Handle, std::ref(seen));
  MsgBoxFormatted("Disk %1 missing", {"2"}, "", mbError, MB_OK);
  watcher.join();
  EXPECT_EQ(seen.Caption, "Setup Error");
  EXPECT_TRUE(IsWindowEnabled(form.Handle));

  std::thread watcher2(WatchAndClose, form.Handle, std::ref(seen));
  MsgBox("x", "Given", mbError, MB_OK);
  watcher2.join();
  EXPECT_EQ(seen.Caption, "Given");
  // The stored caption outlives the test, so it is set back to empty.
  SetMessageBoxTitle(mbError, "");
}

int CALLBACK NoteFace(const LOGFONTA* Font, const TEXTMETRICA*, DWORD, LPARAM Face) {
  *reinterpret_cast<std::string*>(Face) = Font->lfFaceName;
  // Zero stops the enumeration, so the first face reported is the one kept.
  return 0;
}

// The face of some font that is installed here, whichever it is.
std::string SomeInstalledFace() {
  LOGFONTA any{};
  any.lfCharSet = DEFAULT_CHARSET;
  std::string face;
  HDC screen = GetDC(nullptr);
  EnumFontFamiliesExA(screen, &any, NoteFace, reinterpret_cast<LPARAM>(&face), 0);
  ReleaseDC(nullptr, screen);
  return face;
}

TEST(DialogFont, InstalledFontsAndHeights) {
  const std::string installed = SomeInstalledFace();
  ASSERT_FALSE(installed.empty());
  EXPECT_TRUE(IsFontInstalled(installed));
  EXPECT_FALSE(IsFontInstalled("No Such Font Face 123"));
  EXPECT_FALSE(IsFontInstalled(""));
  // A positive size is in points: 8 * 96 / 72 is 10.67, rounded to 11. The minus sign asks Windows
  // for a character height.
  EXPECT_EQ(FontHeightFor(8, 96), -11);
  EXPECT_EQ(FontHeightFor(-13, 96), -13);
  // A negative size is in pixels at 96 dpi and is scaled to the given one: 13 * 120 / 96 = 16.25,
  // rounded to 16.
  EXPECT_EQ(FontHeightFor(-13, 120), -16);
  LOGFONTA font{};
  EXPECT_FALSE(ApplyFontSetting(font, "No Such Font Face 123", 20, "Fallback", 8));
  EXPECT_STREQ(font.lfFaceName, "Fallback");
  // The fallback brings its own size: 8 is used and the 20 asked for with the missing face is
  // dropped.
  EXPECT_EQ(font.lfHeight, FontHeightFor(8, GetDeviceCaps(GetDC(nullptr), LOGPIXELSY)));
  EXPECT_TRUE(ApplyFontSetting(font, installed, 12, "Fallback", 8));
  EXPECT_EQ(font.lfFaceName, installed);
  EXPECT_FALSE(DefaultDialogFontName().empty());
}

// Unattended, every button set gets the answer that stops rather than goes on, unless the
// caller names one; the default button is the one MB_DEFBUTTONn picks, the first when n is past
// the set.
TEST(MsgBox, UnattendedAnswersAndDefaultButtons) {
  const struct {
    UINT Buttons;
    int Unattended, Default;
  } cases[] = {
      {MB_OK, IDOK, IDOK},
      {MB_OKCANCEL, IDCANCEL, IDOK},
      {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL, IDCANCEL},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, IDABORT, IDIGNORE},
      {MB_YESNOCANCEL | MB_DEFBUTTON2, IDCANCEL, IDNO},
      {MB_YESNO, IDNO, IDYES},
      {MB_YESNO | MB_DEFBUTTON3, IDNO, IDYES},
      {MB_RETRYCANCEL | MB_ICONSTOP, IDCANCEL, IDRETRY},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UnattendedAnswerOf(c.Buttons), c.Unattended) << c.Buttons;
    EXPECT_EQ(DefaultButtonOf(c.Buttons), c.Default) << c.Buttons;
  }
  AnswerBoxesUnattended(true);
  EXPECT_EQ(MsgBox("nobody sees this", "", mbConfirmation, MB_YESNO), IDNO);
  EXPECT_EQ(MsgBox("nor this", "", mbError, MB_YESNO, IDYES), IDYES);
  AnswerBoxesUnattended(false);
}

}  // namespace
}  // namespace cw
