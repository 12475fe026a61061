#pragma once
// The contract between the wizard form and its pages. A page is a TWizardPageContent: it makes
// its controls on the surface it is given, and answers the form's questions (is it skipped,
// what do the buttons say, which control gets the focus, may the wizard move on). The form keeps
// the pages in navigation order and never looks inside one.
//
// A page is registered with TWizardForm::AddPage, after a given page; the built-in pages are
// registered in their fixed order by the form itself. Pages made later (a script's own pages)
// use the same call with an ID of their own and a surface of their own.
#include <string>

#include "common/RunState.h"
#include "forms/LayoutControls.h"
#include "forms/StandardControls.h"
#include "setupdata/Messages.h"
#include "setupdata/SetupData.h"
#include "wizard/WizardChoices.h"
#include "wizard/WizardText.h"

namespace cw {

class TWizardForm;

// What a page works with: the choices it shows and changes, the setup data, the form (its
// frame, its scale) and the panel its controls go on.
struct TWizardPageContext {
  TWizardChoices& Choices;
  const TSetupData& Data;
  const TRunFacts& Facts;  // the switches, directories and summary startup made
  TWizardForm& Form;
  TPanel& Surface;
};

// The buttons while the page is shown.
struct TPageButtons {
  TSetupMessageID Next = msgButtonNext;
  TSetupMessageID Cancel = msgButtonCancel;
  bool BackVisible = true, NextVisible = true, CancelVisible = true;
  bool NextIsDefault = true;  // Enter presses Next
};

class TWizardPageContent {
public:
  explicit TWizardPageContent(const TWizardPageContext& Context) : Context(Context) {}
  virtual ~TWizardPageContent() = default;
  TWizardPageContent(const TWizardPageContent&) = delete;
  TWizardPageContent& operator=(const TWizardPageContent&) = delete;

  // The page's number as the script sees it (a TWizardPage value for the built-in pages).
  virtual int ID() const = 0;
  // The header's two texts (pages that fill the whole form show no header).
  virtual std::string Caption() const { return ""; }
  virtual std::string Description() const { return ""; }
  // Welcome and Finished fill the form beside the large picture, without the header.
  virtual bool FillsForm() const { return false; }

  // The page's own rule for leaving it out; the script is asked after it (unless
  // ScriptMaySkip is false) when this says no.
  virtual bool SkippedByRule() { return false; }
  virtual bool ScriptMaySkip() const { return true; }

  virtual TPageButtons Buttons() const { return {}; }
  // The control that gets the focus when the page is shown; nullptr leaves the focus alone.
  virtual TControl* FocusControl() { return nullptr; }

  // Next arrived at the page (also when it is skipped next): rebuild what earlier pages decide.
  virtual void Arrive() {}
  // The page is about to be shown, or was left.
  virtual void Activate() {}
  virtual void Deactivate() {}
  // Next was pressed on the page: its own check; a failing check has shown its message.
  virtual bool Validate() { return true; }

  // The wizard step ends: the page copies what the model does not hold into the model or the
  // run state; after that, ReleaseDocument empties documents that cannot be seen again.
  virtual void SaveChoices() {}
  virtual void ReleaseDocument() {}

protected:
  TWizardChoices& Choices() const { return Context.Choices; }
  const TSetupData& Data() const { return Context.Data; }
  const TRunFacts& Facts() const { return Context.Facts; }
  const TInstallHeader& Header() const { return Context.Data.InstallHeader; }
  bool HasOption(THeaderFlag Flag) const { return Header().Options.Contains(Flag); }
  TPanel& Surface() const { return Context.Surface; }
  TWizardForm& Form() const { return Context.Form; }
  int Scaled(int Design) const;
  // Text through ExpandWizardText with the setup's required disk space.
  std::string WizardText(const std::string& Text) const {
    return ExpandWizardText(Text, Facts().Summary.RequiredDiskSpace);
  }

  TWizardPageContext Context;
};

// Argument helpers for the controls the pages make (bounds in design pixels).
TLabelArgs WizardLabelArgs(const std::string& Name, TDesignRect Bounds, bool WordWrap = true);
// A word-wrapped label at its width, sized to Text; returns how much it grew.
int SetGrowingLabel(TLabel& Label, const std::string& Text);

}  // namespace cw
