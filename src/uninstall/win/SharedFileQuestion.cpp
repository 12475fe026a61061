#include "uninstall/win/SharedFileQuestion.h"

#include <windows.h>

#include <cstdint>
#include <vector>

#include "common/PathNames.h"
#include "common/win/WideString.h"
#include "forms/Application.h"
#include "setupdata/Messages.h"

namespace cw {

namespace {

constexpr WORD IdYesToAll = 100;
constexpr WORD IdNoToAll = 101;
constexpr WORD ClassButton = 0x0080;
constexpr WORD ClassStatic = 0x0082;

// An in-memory dialog template (DLGTEMPLATE and its DLGITEMTEMPLATEs), in dialog units.
class TDialogTemplate {
public:
  TDialogTemplate(const std::string& Caption, short Width, short Height) {
    // Words counts 16-bit units, hence the division by 2. The resize also zeroes the header, so
    // the item count starts at 0.
    Words.resize(sizeof(DLGTEMPLATE) / 2);
    auto* T = reinterpret_cast<DLGTEMPLATE*>(Words.data());
    T->style = DS_MODALFRAME | DS_CENTER | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    T->cx = Width;
    T->cy = Height;
    Words.push_back(0);  // no menu
    Words.push_back(0);  // the dialog class
    AddText(Caption);
    // The point size and the font name have to be here because the style contains DS_SETFONT.
    Words.push_back(8);  // point size
    AddText("MS Shell Dlg");
  }

  void AddItem(WORD Class, WORD Id, DWORD Style, short X, short Y, short Cx, short Cy, const std::string& Text) {
    if (Words.size() % 2) Words.push_back(0);  // DWORD alignment
    const size_t At = Words.size();
    Words.resize(At + sizeof(DLGITEMTEMPLATE) / 2);
    // This pointer holds only until Words grows again, so the fields are filled before the next
    // push_back.
    auto* I = reinterpret_cast<DLGITEMTEMPLATE*>(Words.data() + At);
    I->style = Style | WS_CHILD | WS_VISIBLE;
    I->x = X;
    I->y = Y;
    I->cx = Cx;
    I->cy = Cy;
    I->id = Id;
    // 0xFFFF says that the class follows as a predefined number and not as a name.
    Words.push_back(0xFFFF);
    Words.push_back(Class);
    AddText(Text);
    Words.push_back(0);  // no creation data
    // The header is looked up afresh, as the vector may have moved while the item was added.
    ++reinterpret_cast<DLGTEMPLATE*>(Words.data())->cdit;
  }

  const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(Words.data()); }

private:
  // The template takes its strings as UTF-16 with a closing zero, also when they are empty.
  void AddText(const std::string& Text) {
    const std::wstring W = WideString(Text);
    Words.insert(Words.end(), W.begin(), W.end());
    Words.push_back(0);
  }

  std::vector<WORD> Words;
};

INT_PTR CALLBACK QuestionProc(HWND Dialog, UINT Msg, WPARAM WParam, LPARAM) {
  switch (Msg) {
    case WM_INITDIALOG:
      // Keeping the file is the safe answer, so Enter gives No.
      MessageBeep(MB_ICONQUESTION);
      SetFocus(GetDlgItem(Dialog, IDNO));
      // FALSE keeps the focus just set; with TRUE the system would give it to the first button,
      // Yes.
      return FALSE;
    case WM_COMMAND: {
      const WORD Id = LOWORD(WParam);
      // No button has IDCANCEL: it comes from Esc and from the close box.
      if (Id == IDYES || Id == IDNO || Id == IdYesToAll || Id == IdNoToAll || Id == IDCANCEL) {
        EndDialog(Dialog, Id);
        return TRUE;
      }
      return FALSE;
    }
  }
  return FALSE;
}

}  // namespace

TSharedFileAnswer AskDeleteSharedFile(const std::string& Filename) {
  TDialogTemplate T(MessageTable[msgConfirmDeleteSharedFileTitle], 272, 114);
  // SS_NOPREFIX shows an "&" in a file name as it is instead of underlining the next letter.
  const DWORD Label = SS_LEFT | SS_NOPREFIX;
  T.AddItem(ClassStatic, 0xFFFF, Label, 8, 8, 256, 48, MessageTable[msgConfirmDeleteSharedFile2]);
  T.AddItem(ClassStatic, 0xFFFF, Label, 8, 60, 56, 9, MessageTable[msgSharedFileNameLabel]);
  T.AddItem(ClassStatic, 0xFFFF, Label | SS_PATHELLIPSIS, 66, 60, 198, 9, ExtractFileName(Filename));
  T.AddItem(ClassStatic, 0xFFFF, Label, 8, 72, 56, 9, MessageTable[msgSharedFileLocationLabel]);
  T.AddItem(ClassStatic, 0xFFFF, Label | SS_PATHELLIPSIS, 66, 72, 198, 9, ExtractFileDir(Filename));
  const DWORD Button = BS_PUSHBUTTON | WS_TABSTOP;
  T.AddItem(ClassButton, IDYES, Button, 8, 92, 60, 14, MessageTable[msgButtonYes]);
  T.AddItem(ClassButton, IdYesToAll, Button, 72, 92, 60, 14, MessageTable[msgButtonYesToAll]);
  T.AddItem(ClassButton, IDNO, BS_DEFPUSHBUTTON | WS_TABSTOP, 140, 92, 60, 14, MessageTable[msgButtonNo]);
  T.AddItem(ClassButton, IdNoToAll, Button, 204, 92, 60, 14, MessageTable[msgButtonNoToAll]);

  // Like a message box: the program's other windows wait while it is shown.
  const std::vector<HWND> Windows = ProgramFormWindows();
  HWND Owner = Windows.empty() ? nullptr : Windows.back();
  const INT_PTR Answer = DialogBoxIndirectParamA(GetModuleHandleA(nullptr), T.Get(), Owner, QuestionProc, 0);
  switch (Answer) {
    case IDYES:
      return sfYes;
    case IdYesToAll:
      return sfYesToAll;
    case IdNoToAll:
      return sfNoToAll;
    // IDNO, IDCANCEL and the failure values of the dialog call (0 and -1) end here, so the file is
    // kept when the box could not be shown.
    default:
      return sfNo;
  }
}

}  // namespace cw
