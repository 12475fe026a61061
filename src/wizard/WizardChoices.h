#pragma once
// The wizard's choices as a model of their own: the destination directory, the program group,
// the no-icons choice, the setup type, the component ticks and the task checks, with the rules
// that give their initial values (switches, a previous installation, the setup data) and keep
// type and ticks consistent. The wizard's pages show and change this model; in the silent modes,
// where no page is shown, it alone supplies the choices the installation uses.
#include <optional>
#include <string>
#include <vector>

#include "common/EntrySelection.h"
#include "common/RunState.h"
#include "setupdata/SetupData.h"

namespace cw {

// The choices of an earlier installation of the same application, read back from its uninstall
// key. Empty where the value was missing.
struct TPreviousChoices {
  std::string AppDir, Group, SetupType;
  TNameList SelectedComponents, DeselectedComponents, SelectedTasks, DeselectedTasks;
};

// The command-line switches that preset choices, and the directory they fall back on.
struct TChoiceSwitches {
  std::string Dir, Group;
  bool NoIcons = false;
  TNameList Components;  // empty when /Components= was not given
  std::optional<TNameList> Tasks;  // the tasks to check; none given: the tasks' own defaults
  std::string Type;                // the setup type's name; empty when /Type= was not given
  std::string WindowsDir;  // the directory without hfCreateProductDir

  // CmdDir, CmdGroup, CmdNoIcons, CmdComponents, CmdTasks, CmdType and the Windows directory.
  static TChoiceSwitches From(const TRunFacts& Facts);
};

// One control of the tasks page: a check box, or a radio button of an exclusive group.
struct TTaskChoice {
  const TTaskItem* Task = nullptr;
  bool Radio = false;
  bool Checked = false;
  bool StartsGroup = false;  // a caption (the task's GroupDescription) comes before it
};

// "\\" sequences collapsed to one "\" (a DBCS lead byte and its trail byte are one character).
std::string RemoveDoubleBackslashes(const std::string& S);
// A directory as the directory page's checks leave it: trimmed, doubled backslashes collapsed,
// no trailing backslash except at a drive root. A leading "\\" (a UNC name) is kept as it is.
std::string NormalizeDirValue(const std::string& S);

class TWizardChoices {
public:
  // Computes every initial value. Data must outlive the model (the setup type and the tasks
  // point into it).
  TWizardChoices(const TSetupData& Data, const TChoiceSwitches& Switches,
                 const TPreviousChoices& Previous);

  // Initial (or page-updated) values.
  std::string DirValue, GroupValue;
  bool NoIcons = false;
  std::string PrevAppDir;  // the previous directory, kept only with hfReusePrevDir

  // Setup type: the index into the type list, -1 when there are no types.
  int TypeIndex() const { return SelectedType; }
  const TTypeItem* CurrentSetupType() const;
  // The user picked type Index: ticks follow it (a custom type re-applies only the fixed
  // components); the tasks then need rebuilding.
  void SelectType(int Index);

  // Component ticks, in component list order.
  bool ComponentChecked(size_t Index) const { return Ticks.at(Index); }
  // The user toggled a component: its tick changes, then the type follows the ticks (back to
  // the last chosen type when they equal its selection again, else the first custom type).
  void ClickComponent(size_t Index, bool Checked);
  // Sets every component's tick (only fixed ones with OnlyFixed) to whether TypeName is among
  // its types.
  void TickComponentsOfType(const std::string& TypeName, bool OnlyFixed);
  // Ticks the components named in Selected, else unticks those named in Deselected; either may
  // be null.
  void TickNamedComponents(const TNameList* Selected, const TNameList* Deselected);
  // Names (or descriptions) of the ticked components, in list order.
  TNameList CheckedComponentNames(bool Descriptions = false) const;

  // The tasks page for a component selection: the tasks that apply, in entry order, checked
  // unless tsUnchecked (the last checked radio of a group wins), then with hfReusePrevTasks the
  // previous installation's choices; /Tasks= checks exactly the tasks it names.
  void BuildTaskList(const TNameList& Selection);
  const std::vector<TTaskChoice>& TaskList() const { return Tasks; }
  // Checking a radio unchecks the others of its group.
  void SetTaskChecked(size_t Index, bool Checked);
  // Names (or descriptions without accelerator ampersands) of the checked tasks, in page order.
  TNameList CheckedTaskNames(bool Descriptions = false) const;
  // Set by every type or tick change, cleared by BuildTaskList.
  bool TasksNeedRebuild = false;

  // The earlier installation's choices the model started from.
  const TPreviousChoices& PreviousChoices() const { return Previous; }

  // The choices as the installation receives them (the directory normalized).
  TInstallChoices Result() const;

private:
  void InitDir(const TChoiceSwitches& Switches);
  void InitGroup(const TChoiceSwitches& Switches);
  void InitTypeAndTicks(const TChoiceSwitches& Switches);
  int PreviousTypeIndex() const;
  int TypeIndexNamed(const std::string& Name) const;
  int FirstCustomTypeIndex() const;
  bool HasOption(THeaderFlag Flag) const { return Data.InstallHeader.Options.Contains(Flag); }
  bool HasExclusiveTaskGroup(const TNameList& Selection, const std::string& Group) const;
  void RememberTypeSelection();

  const TSetupData& Data;
  TPreviousChoices Previous;
  bool CustomTypeExists = false;
  int SelectedType = -1;
  std::vector<bool> Ticks;
  TNameList TypeSelection;  // the ticks the last chosen type gave
  int LastTypeIndex = -1;
  std::vector<TTaskChoice> Tasks;
  std::optional<TNameList> SwitchTasks;  // /Tasks=
};

// Text without accelerator ampersands: "&&" gives "&", a single "&" disappears (a final one
// stays).
std::string RemoveAccelChar(const std::string& S);

}  // namespace cw
