#include "wizard/win/LanguageDialog.h"

#include "setupdata/Messages.h"

namespace cw {

TSelectLanguageForm::TSelectLanguageForm() {
  CreateChildDialog("TSelectLanguageForm", "SelectLanguageForm", MessageTable[msgSelectLanguageTitle], 297, 103);
  auto label = Placed<TLabelArgs>("SelectLabel", {8, 8, 281, 30});
  label.WordWrap = true;
  label.AutoSize = false;
  SelectLabel = Add<TLabel>(label);
  auto list = Placed<TListArgs>("LanguageList", {8, 42, 281, 21});
  for (const TMessageLanguage& language : MessageTable.Languages)
    list.Items.push_back(language.DisplayName.empty() ? language.Name : language.DisplayName);
  list.OnChange = [this] { LanguageListChange(); };
  LanguageList = Add<TComboBox>(list);
  auto ok = Placed<TButtonArgs>("OKButton", {136, 72, 73, 23});
  ok.ModalResult = mrOk;
  OKButton = Add<TButton>(ok);
  auto cancel = Placed<TButtonArgs>("CancelButton", {216, 72, 73, 23});
  cancel.ModalResult = mrCancel;
  CancelButton = Add<TButton>(cancel);
  SetDefaultButton(OKButton);
  SetCancelButton(CancelButton);
  LanguageList->SetItemIndex(static_cast<int>(MessageTable.Active));
  ShowTexts();
  CenterFormOnScreen(*this);
}

void TSelectLanguageForm::ShowTexts() {
  SetCaption(MessageTable[msgSelectLanguageTitle]);
  SelectLabel->SetText(MessageTable[msgSelectLanguageLabel]);
  OKButton->SetText(MessageTable[msgButtonOK]);
  CancelButton->SetText(MessageTable[msgButtonCancel]);
}

// The dialog speaks the language picked, as the run will.
void TSelectLanguageForm::LanguageListChange() {
  const int index = LanguageList->ItemIndex();
  if (index < 0) return;
  SelectMessageLanguage(static_cast<size_t>(index));
  ShowTexts();
}

bool AskForLanguage(size_t& Index) {
  SelectMessageLanguage(Index);
  TSelectLanguageForm form;
  const size_t chosen = form.ShowModal() == mrOk && form.LanguageList->ItemIndex() >= 0
                            ? static_cast<size_t>(form.LanguageList->ItemIndex())
                            : MessageTable.Languages.size();
  if (chosen >= MessageTable.Languages.size()) {
    SelectMessageLanguage(Index);
    return false;
  }
  Index = chosen;
  SelectMessageLanguage(Index);
  return true;
}

}  // namespace cw
