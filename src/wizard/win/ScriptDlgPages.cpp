#include "wizard/win/ScriptDlgPages.h"

#include <windows.h>

#include "common/PathNames.h"
#include "forms/Application.h"
#include "script/ScriptFunctions.h"
#include "script/ScriptHost.h"
#include "setupdata/Messages.h"
#include "wizard/win/BeveledLabel.h"
#include "wizard/win/DirectoryListBox.h"
#include "wizard/win/DriveComboBox.h"
#include "wizard/win/GroupRadioButton.h"
#include "wizard/win/SelectDirPage.h"
#include "wizard/win/SelectTasksPage.h"
#include "wizard/win/WizardForm.h"

namespace cw {

namespace {

constexpr int MaxFieldLength = 255;

// The page must exist in W, as the result of the cast is dereferenced at once; the same holds for
// DirPage.
TSelectTasksPage& TasksPage(TWizardForm& W) { return *dynamic_cast<TSelectTasksPage*>(W.FindPage(wpSelectTasks)); }
TSelectDirPage& DirPage(TWizardForm& W) { return *dynamic_cast<TSelectDirPage*>(W.FindPage(wpSelectDir)); }

// Creates a control on the panel and gives it Reference's left and width at Top (screen pixels).
template <typename TChild, typename TArgs>
TChild* AddAt(TPanel& Panel, TArgs Args, const TControl& Reference, int Top, int Height) {
  TChild* c = Panel.Add<TChild>(Args);
  c->SetBounds(Reference.Left(), Top, Reference.Width(), Height);
  return c;
}

}  // namespace

TScriptDlgPage& ScriptDlgPage() {
  // One instance serves the whole process, made on the first call; the saved wizard state lives in
  // it between Open and Close.
  static TScriptDlgPage Page;
  return Page;
}

void TScriptDlgPage::SaveState(TWizardForm& W) {
  Saved.OuterNotebookPage = W.OuterNotebook->PageIndex();
  Saved.InnerNotebookPage = W.InnerNotebook->PageIndex();
  Saved.BackVisible = W.BackButton->Visible();
  Saved.BackCaption = W.BackButton->Text();
  Saved.NextVisible = W.NextButton->Visible();
  Saved.NextCaption = W.NextButton->Text();
  Saved.CancelVisible = W.CancelButton->Visible();
  Saved.CancelCaption = W.CancelButton->Text();
  Saved.BeveledLabelVisible = W.BeveledLabel->Visible();
  Saved.NextDefault = W.DefaultButton() == W.NextButton;
  Saved.PageName = W.PageNameLabel->Text();
  Saved.PageDescription = W.PageDescriptionLabel->Text();
  Saved.OuterNotebookColor = W.OuterNotebook->Color();
  Saved.BackOnClick = W.BackButton->OnClick;
  Saved.NextOnClick = W.NextButton->OnClick;
}

bool TScriptDlgPage::Open() {
  if (!WizardForm) return false;
  if (Opened) return true;
  TWizardForm& W = *WizardForm;
  SaveState(W);
  W.ScriptPagePanel->SetText("");
  W.BackButton->SetText(MessageTable[msgButtonBack]);
  W.NextButton->SetText(MessageTable[msgButtonNext]);
  W.CancelButton->SetText(MessageTable[msgButtonCancel]);
  W.BackButton->Show();
  W.NextButton->Show();
  W.CancelButton->Show();
  W.BeveledLabel->SetVisible(!MessageTable[msgBeveledLabel].empty());
  W.SetDefaultButton(W.NextButton);
  W.PageNameLabel->SetText("*");
  W.PageDescriptionLabel->SetText("*");
  W.OuterNotebook->SetColor(clBtnFace);
  W.BackButton->OnClick = [this] { BackPressed = true; };
  W.NextButton->OnClick = [this] { NextPressed = true; };
  Opened = true;
  return true;
}

bool TScriptDlgPage::SetCaption(const std::string& Caption) {
  if (!Open()) return false;
  WizardForm->PageNameLabel->SetText(Caption);
  return true;
}

bool TScriptDlgPage::SetSubCaption1(const std::string& SubCaption1) {
  if (!Open()) return false;
  WizardForm->PageDescriptionLabel->SetText(SubCaption1);
  return true;
}

void TScriptDlgPage::FreeControls(TWizardForm& W) {
  while (!W.ScriptPagePanel->Controls().empty()) W.ScriptPagePanel->Remove(W.ScriptPagePanel->Controls().back().get());
}

// The label above the inputs, at the place of the wizard's own label; Y0 is how much it grew.
void TScriptDlgPage::PrepareScreen(TWizardForm& W, bool ForTextFields, int& Y0) {
  FreeControls(W);
  const TControl& reference = ForTextFields ? static_cast<const TControl&>(*TasksPage(W).SelectTasksLabel)
                                            : static_cast<const TControl&>(*DirPage(W).SelectDirLabel);
  TLabelArgs args = WizardLabelArgs("ScriptDlgSubCaptionLabel", {}, true);
  TLabel* label = W.ScriptPagePanel->Add<TLabel>(args);
  label->SetBounds(reference.Left(), reference.Top(), reference.Width(), reference.Height());
  Y0 = SetGrowingLabel(*label, SubCaption2);
}

void TScriptDlgPage::ShowScreen(TWizardForm& W) {
  W.OuterNotebook->SetPageIndex(opMain);
  W.InnerNotebook->SetPageIndex(ipScriptDlg);
  W.ScriptPagePanel->Show();
}

// Lets the wizard run until Back or Next is pressed or the application is told to end.
bool TScriptDlgPage::Wait() {
  // A press left over from before this screen must not answer it.
  BackPressed = NextPressed = false;
  while (!BackPressed && !NextPressed && !Application.Terminated()) {
    // The pause keeps the loop from taking up a whole processor while it waits.
    Sleep(1);
    Application.ProcessMessages();
  }
  // Ending the application without a press gives false, the same answer as Back.
  return NextPressed;
}

bool TScriptDlgPage::QueryArray(const std::vector<std::string>& Prompts, std::vector<std::string>& Values) {
  if (!Open()) return false;
  if (Values.size() < Prompts.size()) Values.resize(Prompts.size());
  TWizardForm& W = *WizardForm;
  int y0 = 0;
  PrepareScreen(W, true, y0);
  const TSelectTasksPage& tasks = TasksPage(W);
  std::vector<TEdit*> edits;
  int step = 0;
  for (size_t i = 0; i < Prompts.size(); ++i) {
    const int row = static_cast<int>(i) * step + y0;
    TLabelArgs la = WizardLabelArgs("ScriptDlgPromptLabel" + std::to_string(i), {}, true);
    la.Text = Prompts[i];
    TLabel* label = AddAt<TLabel>(*W.ScriptPagePanel, la, *tasks.BaseTaskLabel, tasks.BaseTaskLabel->Top() + row,
                                  tasks.BaseTaskLabel->Height());
    TEditArgs ea;
    ea.Name = "ScriptDlgEdit" + std::to_string(i);
    ea.MaxLength = MaxFieldLength;
    ea.Text = Values[i];
    const int editHeight = W.Scaled(21);
    TEdit* edit = AddAt<TEdit>(*W.ScriptPagePanel, ea, *tasks.BaseTaskCheckBox, tasks.BaseTaskCheckBox->Top() + row,
                               editHeight);
    if (i == 0) step = W.Scaled(8) + (edit->Top() + edit->Height() - label->Top());
    edits.push_back(edit);
  }
  ShowScreen(W);
  if (!edits.empty()) W.SetActiveControl(edits.front());
  const bool next = Wait();
  for (size_t i = 0; i < edits.size(); ++i) Values[i] = edits[i]->Text();
  return next;
}

bool TScriptDlgPage::OptionArray(const std::vector<std::string>& Prompts, std::vector<std::string>& Values,
                                 bool Exclusive) {
  if (!Open()) return false;
  if (Values.size() < Prompts.size()) Values.resize(Prompts.size());
  TWizardForm& W = *WizardForm;
  int y0 = 0;
  PrepareScreen(W, false, y0);
  const TEdit& dirEdit = *DirPage(W).DirEdit;
  const int step = W.Scaled(24), height = W.Scaled(17);
  std::vector<TGroupRadioButton*> radios;
  std::vector<TCheckBox*> boxes;
  std::vector<TControl*> controls;
  for (size_t i = 0; i < Prompts.size(); ++i) {
    const int top = dirEdit.Top() + static_cast<int>(i) * step + y0;
    const std::string name = "ScriptDlgOption" + std::to_string(i);
    const bool checked = Values[i] == "1";
    if (Exclusive) {
      TGroupRadioButtonArgs ra;
      ra.Name = name;
      ra.Text = Prompts[i];
      ra.Checked = checked;  // given at creation: several may start checked
      radios.push_back(AddAt<TGroupRadioButton>(*W.ScriptPagePanel, ra, dirEdit, top, height));
      controls.push_back(radios.back());
    } else {
      TCheckArgs ca;
      ca.Name = name;
      ca.Text = Prompts[i];
      ca.Checked = checked;
      boxes.push_back(AddAt<TCheckBox>(*W.ScriptPagePanel, ca, dirEdit, top, height));
      controls.push_back(boxes.back());
    }
  }
  GiveUncheckedGroupsATabStop(controls);
  ShowScreen(W);
  if (TControl* focus = FirstCheckBoxOrCheckedRadio(controls)) W.SetActiveControl(focus);
  const bool next = Wait();
  for (size_t i = 0; i < Prompts.size(); ++i) {
    const bool checked = Exclusive ? radios[i]->Checked() : boxes[i]->Checked();
    Values[i] = checked ? "1" : "0";
  }
  return next;
}

bool TScriptDlgPage::Dir(const std::string& Append, std::string& Value) {
  if (!Open()) return false;
  AppendDir = Append;
  TWizardForm& W = *WizardForm;
  int y0 = 0;
  PrepareScreen(W, false, y0);
  TSelectDirPage& page = DirPage(W);
  TEditArgs ea;
  ea.Name = "ScriptDlgDirEdit";
  ea.MaxLength = MaxFieldLength;
  ea.Text = Value;
  TEdit* edit = AddAt<TEdit>(*W.ScriptPagePanel, ea, *page.DirEdit, page.DirEdit->Top() + y0, page.DirEdit->Height());
  TNewDirectoryListBoxArgs la;
  la.Name = "ScriptDlgDirList";
  TNewDirectoryListBox* list = W.ScriptPagePanel->Add<TNewDirectoryListBox>(la);
  list->SetBounds(page.DirList->Left(), page.DirList->Top() + y0, page.DirList->Width(),
                  page.DirList->Height() - y0);
  try {
    list->SetDirectory(ExtractFilePath(Value));
    list->SetDirectory(Value);
  } catch (const std::exception&) {
    // the list stays where the last setting that worked put it
  }
  // Installed only now, so the field keeps Value until the user moves in the list.
  list->OnChange = [this, list, edit] {
    edit->SetText(AppendDir.empty() ? list->Directory() : AddBackslash(list->Directory()) + AppendDir);
  };
  TNewDriveComboBoxArgs da;
  da.Name = "ScriptDlgDriveList";
  TNewDriveComboBox* drives = W.ScriptPagePanel->Add<TNewDriveComboBox>(da);
  const TNewDriveComboBox& pageDrives = page.Drives();
  drives->SetBounds(pageDrives.Left(), pageDrives.Top(), pageDrives.Width(), pageDrives.Height());
  drives->SetDirList(list);
  ShowScreen(W);
  W.SetActiveControl(edit);
  const bool next = Wait();
  Value = edit->Text();
  return next;
}

void TScriptDlgPage::Close(bool FullRestore) {
  if (!Opened) return;
  Opened = false;
  if (!WizardForm) return;
  TWizardForm& W = *WizardForm;
  if (FullRestore) {
    W.OuterNotebook->SetPageIndex(Saved.OuterNotebookPage);
    W.InnerNotebook->SetPageIndex(Saved.InnerNotebookPage);
    W.BackButton->SetVisible(Saved.BackVisible);
    W.BackButton->SetText(Saved.BackCaption);
    W.NextButton->SetVisible(Saved.NextVisible);
    W.NextButton->SetText(Saved.NextCaption);
    W.CancelButton->SetVisible(Saved.CancelVisible);
    W.CancelButton->SetText(Saved.CancelCaption);
    W.BeveledLabel->SetVisible(Saved.BeveledLabelVisible);
    W.SetDefaultButton(Saved.NextDefault ? W.NextButton : nullptr);
    W.PageNameLabel->SetText(Saved.PageName);
    W.PageDescriptionLabel->SetText(Saved.PageDescription);
    W.OuterNotebook->SetColor(Saved.OuterNotebookColor);
    if (TWizardPageContent* page = W.FindPage(W.CurPageID()))
      if (TControl* focus = page->FocusControl()) W.SetActiveControl(focus);
  }
  W.BackButton->OnClick = Saved.BackOnClick;
  W.NextButton->OnClick = Saved.NextOnClick;
  FreeControls(W);
}

void InstallScriptDlgPageFunctions() {
  // P refers to a static object, so the handlers can go on using the reference after this function
  // has returned.
  TScriptDlgPage& P = ScriptDlgPage();
  SetScriptFunction("ScriptDlgPageOpen", [&P](TPasCallArgs&) { P.Open(); });
  SetScriptFunction("ScriptDlgPageSetCaption", [&P](TPasCallArgs& A) { P.SetCaption(A[0].GetString()); });
  SetScriptFunction("ScriptDlgPageSetSubCaption1", [&P](TPasCallArgs& A) { P.SetSubCaption1(A[0].GetString()); });
  SetScriptFunction("ScriptDlgPageSetSubCaption2", [&P](TPasCallArgs& A) { P.SetSubCaption2(A[0].GetString()); });
  SetScriptFunction("ScriptDlgPageClose", [&P](TPasCallArgs& A) { P.Close(A[0].GetBoolean()); });
  SetScriptFunction("InputQuery", [&P](TPasCallArgs& A) {
    // The single forms wrap their argument in a one-element vector; element 0 is there even when
    // the page cannot open, and the script's variable then gets its old value back.
    std::vector<std::string> values{A[1].GetString()};
    A.Result().SetBoolean(P.QueryArray({A[0].GetString()}, values));
    A[1].SetString(values[0]);
  });
  SetScriptFunction("InputQueryArray", [&P](TPasCallArgs& A) {
    std::vector<std::string> values = A[1].GetStrings();
    A.Result().SetBoolean(P.QueryArray(A[0].GetStrings(), values));
    A[1].SetStrings(values);
  });
  SetScriptFunction("InputOption", [&P](TPasCallArgs& A) {
    std::vector<std::string> values{A[1].GetString()};
    A.Result().SetBoolean(P.OptionArray({A[0].GetString()}, values, false));
    A[1].SetString(values[0]);
  });
  SetScriptFunction("InputOptionArray", [&P](TPasCallArgs& A) {
    std::vector<std::string> values = A[1].GetStrings();
    A.Result().SetBoolean(P.OptionArray(A[0].GetStrings(), values, A[2].GetBoolean()));
    A[1].SetStrings(values);
  });
  SetScriptFunction("InputDir", [&P](TPasCallArgs& A) {
    std::string value = A[1].GetString();
    A.Result().SetBoolean(P.Dir(A[0].GetString(), value));
    A[1].SetString(value);
  });
  // The registered closer asks for the full restore; when the page is not open, Close returns at
  // once and the form is not touched.
  SetScriptDialogPageCloser([&P] { P.Close(true); });
}

}  // namespace cw
