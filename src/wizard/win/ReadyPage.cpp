#include "wizard/win/ReadyPage.h"

#include "common/ScriptEvents.h"
#include "wizard/win/WizardForm.h"

namespace cw {

namespace {

bool HasOption(THeaderFlag Flag) { return SetupData.InstallHeader.Options.Contains(Flag); }

bool NothingToSummarise(const TSetupSummary& Summary) {
  return HasOption(hfHideDirPage) && !Summary.ComponentsExist && (!Summary.ShortcutsExist || HasOption(hfHideGroupPage)) &&
         !Summary.TasksExist;
}

const char* const MemoOwnerProp = "CwReadyPage";

}  // namespace

std::string ReadyMemoText(const TWizardChoices& Choices, const TSetupSummary& Summary, const std::string& Space) {
  std::string memo;
  auto section = [&memo, &Space](TSetupMessageID Title, const std::vector<std::string>& Lines) {
    if (!memo.empty()) memo += "\r\n\r\n";
    memo += MessageTable[Title];
    for (const std::string& line : Lines) memo += "\r\n" + Space + line;
  };
  if (HasOption(hfReadyShowsDir) || !HasOption(hfHideDirPage)) section(msgReadyMemoDir, {Choices.DirValue});
  if (Summary.ComponentsExist) {
    const TTypeItem* type = Choices.CurrentSetupType();
    section(msgReadyMemoType, {type ? type->Description : ""});
    const TNameList components = Choices.CheckedComponentNames(true);
    if (!components.empty()) section(msgReadyMemoComponents, components);
  }
  if (Summary.ShortcutsExist && !Choices.NoIcons && (HasOption(hfReadyShowsGroup) || !HasOption(hfHideGroupPage)))
    section(msgReadyMemoGroup, {Choices.GroupValue});
  const TNameList tasks = Choices.CheckedTaskNames(true);
  if (!tasks.empty()) section(msgReadyMemoTasks, tasks);
  return memo;
}

TReadyPage::TReadyPage(const TWizardPageContext& Context) : TWizardPageContent(Context) {
  ReadyLabel = Surface().Add<TLabel>(WizardLabelArgs("ReadyLabel", {36, 8, 413, 13}));
  TMemoArgs memo;
  memo.Name = "ReadyMemo";
  memo.Bounds = {36, 36, 413, 201};
  memo.ReadOnly = true;
  memo.WordWrap = false;
  memo.VerticalScrollBar = memo.HorizontalScrollBar = true;
  memo.Visible = !HasOption(hfHideReadyMemo);
  ReadyMemo = Surface().Add<TMemo>(memo);
  ReadyMemo->SetColor(clBtnFace);
  ReadyMemo->IncTopDecHeight(
      SetGrowingLabel(*ReadyLabel, MessageTable[NothingToSummarise(Facts().Summary) ? msgReadyLabel2b : msgReadyLabel2a]));
  // Enter in the summary installs, as on the rest of the page.
  SetPropA(ReadyMemo->Handle(), MemoOwnerProp, this);
  SetPropA(ReadyMemo->Handle(), "CwReadyOldProc",
           reinterpret_cast<HANDLE>(SetWindowLongPtrA(ReadyMemo->Handle(), GWLP_WNDPROC,
                                                      reinterpret_cast<LONG_PTR>(MemoProc))));
}

LRESULT CALLBACK TReadyPage::MemoProc(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam) {
  auto* page = static_cast<TReadyPage*>(GetPropA(Window, MemoOwnerProp));
  auto old = reinterpret_cast<WNDPROC>(GetPropA(Window, "CwReadyOldProc"));
  if (page && Msg == WM_CHAR && WParam == '\r') {
    page->Form().NextButton->Click();
    return 0;
  }
  // WM_NCDESTROY is the last message the window gets, so the properties are removed here; old was
  // read beforehand and can still receive the message below.
  if (Msg == WM_NCDESTROY) {
    RemovePropA(Window, MemoOwnerProp);
    RemovePropA(Window, "CwReadyOldProc");
    SetWindowLongPtrA(Window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
  }
  return CallWindowProcA(old, Window, Msg, WParam, LParam);
}

std::string TReadyPage::Description() const { return WizardText(MessageTable[msgReadyLabel1]); }

TPageButtons TReadyPage::Buttons() const {
  TPageButtons b;
  b.Next = msgButtonInstall;
  return b;
}

TControl* TReadyPage::FocusControl() { return Form().NextButton; }

void TReadyPage::BuildReadyMemo() {
  if (!ReadyMemo->Visible()) return;
  const std::string space(6, ' ');
  SendMessageA(ReadyMemo->Handle(), WM_SETREDRAW, FALSE, 0);
  ReadyMemo->Clear();
  if (ScriptEvents().HasRoutine("UpdateReadyMemo"))
    ReadyMemo->SetText(ScriptEvents().UpdateReadyMemo(space));
  else
    ReadyMemo->SetText(ReadyMemoText(Choices(), Facts().Summary, space));
  ReadyMemo->MoveToStart();
  SendMessageA(ReadyMemo->Handle(), WM_SETREDRAW, TRUE, 0);
  ReadyMemo->Invalidate();
}

}  // namespace cw
