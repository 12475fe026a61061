/*
 * Builds the closing page from a label that grows with its text, two restart choices that start
 * hidden, and check boxes for programs to run. The layout flows downwards: the label's height
 * places the choices, and the first choice's top is where the check boxes begin. The label's text
 * must therefore be final before CreateRunCheckBoxes is called, as a later change moves the
 * choices but not the boxes.
 */
#include "wizard/win/FinishedPage.h"

#include "common/EntrySelection.h"
#include "common/PathNames.h"
#include "wizard/win/WizardForm.h"

namespace cw {

TFinishedPage::TFinishedPage(const TWizardPageContext& Context) : TWizardPageContent(Context) {
  FinishedLabel = Surface().Add<TLabel>(WizardLabelArgs("FinishedLabel", {184, 16, 289, 13}));
  // SetFinishedLabel puts this width back before each new text, so that every text is fitted to
  // the same width.
  FinishedLabelWidth = FinishedLabel->Width();
  SetGrowingLabel(*FinishedLabel,
                  WizardText(MessageTable[Facts().Summary.ShortcutsExist ? msgFinishedLabel : msgFinishedLabelNoIcons]) +
                      "\r\n\r\n" + MessageTable[msgClickFinish]);
  TCheckArgs radio;
  radio.Name = "YesRadio";
  radio.Bounds = {184, 96, 289, 17};
  radio.Text = MessageTable[msgYesRadio];
  radio.Visible = false;
  radio.Checked = true;
  radio.GroupStart = true;
  YesRadio = Surface().Add<TRadioButton>(radio);
  // The same arguments are reused, so the second choice is hidden as well; without a group start
  // of its own it stays in the first one's group.
  radio.Name = "NoRadio";
  radio.Bounds.Top = 124;
  radio.Text = MessageTable[msgNoRadio];
  radio.Checked = false;
  radio.GroupStart = false;
  NoRadio = Surface().Add<TRadioButton>(radio);
  GrowCheckToCaption(*YesRadio);
  GrowCheckToCaption(*NoRadio);
  // A text longer than its design room pushes the choices (and the run check boxes, which start
  // where the first choice is) below it, after an empty line.
  const int below = FinishedLabel->Top() + FinishedLabel->Height() + Scaled(13);
  if (below > YesRadio->Top()) PlaceChoices(below);
}

void TFinishedPage::PlaceChoices(int Top) {
  // At normal scaling with Top 96, a first choice 17 high puts the second at 96 + 24 = 120; one
  // that wrapped to 30 puts it at 96 + 24 + 30 - 17 = 133.
  YesRadio->SetTop(Top);
  // Below a caption that wrapped, the second choice moves down by the extra lines.
  NoRadio->SetTop(Top + Scaled(24) + YesRadio->Height() - Scaled(17));
}

TPageButtons TFinishedPage::Buttons() const {
  TPageButtons b;
  b.Next = msgButtonFinish;
  b.BackVisible = !Header().PostInstallDoc.empty();
  b.CancelVisible = false;
  return b;
}

TControl* TFinishedPage::FocusControl() {
  // Focus goes to the first run check box, else to the visible choice that is checked, else to the
  // Next button.
  if (FirstRunCheckBox && FirstRunCheckBox->Visible()) return FirstRunCheckBox;
  if (YesRadio->Visible() && YesRadio->Checked()) return YesRadio;
  if (NoRadio->Visible() && NoRadio->Checked()) return NoRadio;
  return Form().NextButton;
}

void TFinishedPage::SetFinishedLabel(const std::string& Text) {
  FinishedLabel->SetWidth(FinishedLabelWidth);
  // The added line break makes the label one empty line taller, which serves as the gap, so the
  // choices go directly below it.
  SetGrowingLabel(*FinishedLabel, Text + "\r\n");
  PlaceChoices(FinishedLabel->Top() + FinishedLabel->Height());
}

void TFinishedPage::ShowRestartChoice(const std::string& Text) {
  SetFinishedLabel(Text);
  YesRadio->Show();
  NoRadio->Show();
}

void TFinishedPage::CreateRunCheckBoxes(const TNameList& Components, const TNameList& Tasks) {
  int y = YesRadio->Top();
  for (const TRunItem& entry : Data().ItemLists.Runs) {
    if (!OfferedAfterInstall(&Components, &Tasks, entry)) continue;
    TCheckArgs args;
    args.Name = "RunCheckBox" + std::to_string(RunCheckBoxes.size());
    args.Checked = !entry.Options.Contains(rnUnchecked);
    if (!entry.Description.empty())
      args.Text = entry.Description;
    else
      args.Text = FormatMsg1(entry.Options.Contains(rnShellExec) ? msgRunEntryShellExec : msgRunEntryExec,
                             ExtractFileName(entry.Name));
    TCheckBox* box = Surface().Add<TCheckBox>(args);
    // The box takes its place from the first choice as it now stands, whose figures are already
    // scaled; only the height is a design figure.
    box->SetBounds(YesRadio->Left(), y, YesRadio->Width(), Scaled(17));
    // Keeps the address of the entry for CheckedRunEntries to cast back, so the run list must not
    // be rebuilt or resized while the page is in use.
    box->Tag = reinterpret_cast<intptr_t>(&entry);
    // The growth of a wrapped caption is added to the step: 13 extra at normal scaling puts the
    // next box 37 lower instead of 24.
    y += Scaled(24) + GrowCheckToCaption(*box);
    RunCheckBoxes.push_back(box);
    if (!FirstRunCheckBox) FirstRunCheckBox = box;
  }
}

std::vector<const TRunItem*> TFinishedPage::CheckedRunEntries() const {
  std::vector<const TRunItem*> entries;
  for (TCheckBox* box : RunCheckBoxes)
    if (box->Checked()) entries.push_back(reinterpret_cast<const TRunItem*>(box->Tag));
  return entries;
}

}  // namespace cw
