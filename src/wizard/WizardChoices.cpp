#include "wizard/WizardChoices.h"

#include "common/CommaText.h"
#include "common/ConstantExpansion.h"
#include "common/Locale.h"
#include "common/PathNames.h"

namespace cw {

TChoiceSwitches TChoiceSwitches::From(const TRunFacts& Facts) {
  TChoiceSwitches s;
  s.Dir = Facts.Switches.CmdDir;
  s.Group = Facts.Switches.CmdGroup;
  s.NoIcons = Facts.Switches.CmdNoIcons;
  s.Components = Facts.Switches.CmdComponents;
  s.Tasks = Facts.Switches.CmdTasks;
  s.Type = Facts.Switches.CmdType;
  s.WindowsDir = Facts.Dirs.WindowsDir;
  return s;
}

std::string RemoveDoubleBackslashes(const std::string& S) {
  std::string s = S;
  size_t i = 0;
  while (i < s.size()) {
    if (const size_t n = CharLengthAt(s, i, PathDBCSLeadBytes); n > 1) {
      i += n;
    } else if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == '\\') {
      s.erase(i + 1, 1);  // look again at the same position: "\\\\" collapses fully
    } else {
      ++i;
    }
  }
  return s;
}

std::string NormalizeDirValue(const std::string& S) {
  std::string s = Trim(S);
  // The directory page refuses a UNC name before collapsing; here, with no page to refuse it,
  // its leading pair stays so that it is not turned into a path on the current drive.
  const size_t uncPrefix = s.compare(0, 2, "\\\\") == 0 ? 2 : 0;
  s = s.substr(0, uncPrefix) + RemoveDoubleBackslashes(s.substr(uncPrefix));
  return RemoveBackslashUnlessRoot(s);
}

std::string RemoveAccelChar(const std::string& S) {
  std::string r;
  // In "R&&D" the first ampersand stays because another follows, and the second is dropped, giving
  // "R&D"; "&Run" gives "Run".
  for (size_t i = 0; i < S.size(); ++i)
    if (i + 1 == S.size() || S[i] != '&' || S[i + 1] == '&') r += S[i];
  return r;
}

// ---- construction ----

TWizardChoices::TWizardChoices(const TSetupData& Data, const TChoiceSwitches& Switches,
                               const TPreviousChoices& Previous)
    : Data(Data), Previous(Previous), SwitchTasks(Switches.Tasks) {
  InitDir(Switches);
  InitGroup(Switches);
  NoIcons = HasOption(hfAllowNoShortcuts) && Switches.NoIcons;
  InitTypeAndTicks(Switches);
  BuildTaskList(CheckedComponentNames());
}

void TWizardChoices::InitDir(const TChoiceSwitches& Switches) {
  if (!HasOption(hfCreateProductDir)) {
    DirValue = Switches.WindowsDir;
    return;
  }
  std::string d;
  if (HasOption(hfReusePrevDir)) {
    d = Previous.AppDir;
    PrevAppDir = d;
  }
  if (d.empty()) d = ExpandConstants(Data.InstallHeader.DefaultInstallDir);
  if (!Switches.Dir.empty() && !HasOption(hfHideDirPage)) d = Switches.Dir;
  DirValue = d;
}

void TWizardChoices::InitGroup(const TChoiceSwitches& Switches) {
  if (!Switches.Group.empty() && !HasOption(hfHideGroupPage))
    GroupValue = Switches.Group;
  else if (!Previous.Group.empty() && HasOption(hfReusePrevGroup))
    GroupValue = Previous.Group;
  else
    GroupValue = ExpandConstants(Data.InstallHeader.DefaultMenuFolder);
}

void TWizardChoices::InitTypeAndTicks(const TChoiceSwitches& Switches) {
  const auto& types = Data.ItemLists.Types;
  Ticks.assign(Data.ItemLists.Components.size(), false);
  CustomTypeExists = FirstCustomTypeIndex() != -1;
  const int prev = PreviousTypeIndex();
  const bool reusePrev = prev != -1 && HasOption(hfReusePrevType);
  const int named = TypeIndexNamed(Switches.Type);
  if (!types.empty()) SelectedType = reusePrev ? prev : 0;

  if (!Switches.Components.empty()) {
    TickNamedComponents(&Switches.Components, nullptr);
    if (named != -1 && types[named].Options.Contains(tyCustom))
      SelectedType = named;
    else if (CustomTypeExists)
      SelectedType = FirstCustomTypeIndex();
  } else if (named != -1) {
    SelectedType = named;
    TickComponentsOfType(types[named].Name, false);
  } else if (reusePrev && types[prev].Options.Contains(tyCustom)) {
    TickComponentsOfType(types[0].Name, false);
    TickNamedComponents(&Previous.SelectedComponents, &Previous.DeselectedComponents);
  } else if (reusePrev) {
    TickComponentsOfType(types[prev].Name, false);
  } else if (!types.empty()) {
    TickComponentsOfType(types[0].Name, false);
  }
  if (CustomTypeExists) RememberTypeSelection();
}

int TWizardChoices::PreviousTypeIndex() const {
  const auto& types = Data.ItemLists.Types;
  if (Previous.SetupType.empty()) return -1;
  // Searching from the end makes the last of several equal names win; the comparison ignores case.
  for (int i = static_cast<int>(types.size()) - 1; i >= 0; --i)
    if (AnsiSameText(types[i].Name, Previous.SetupType)) return i;
  return -1;
}

int TWizardChoices::TypeIndexNamed(const std::string& Name) const {
  const auto& types = Data.ItemLists.Types;
  if (Name.empty()) return -1;
  for (size_t i = 0; i < types.size(); ++i)
    if (AnsiSameText(types[i].Name, Name)) return static_cast<int>(i);
  return -1;
}

int TWizardChoices::FirstCustomTypeIndex() const {
  const auto& types = Data.ItemLists.Types;
  for (size_t i = 0; i < types.size(); ++i)
    if (types[i].Options.Contains(tyCustom)) return static_cast<int>(i);
  return -1;
}

// Records the state ClickComponent compares with, so it must run after both the type and its ticks
// are set.
void TWizardChoices::RememberTypeSelection() {
  LastTypeIndex = SelectedType;
  TypeSelection = CheckedComponentNames();
}

// ---- type and component ticks ----

const TTypeItem* TWizardChoices::CurrentSetupType() const {
  return SelectedType < 0 ? nullptr : &Data.ItemLists.Types.at(SelectedType);
}

void TWizardChoices::SelectType(int Index) {
  // A bad Index throws here, before anything has changed.
  const TTypeItem& type = Data.ItemLists.Types.at(Index);
  SelectedType = Index;
  TickComponentsOfType(type.Name, type.Options.Contains(tyCustom));
  if (CustomTypeExists) RememberTypeSelection();
  TasksNeedRebuild = true;
}

// Suppose the chosen type ticks A and B, neither of them fixed. Unticking B switches to the first
// custom type; ticking B again matches TypeSelection and brings the chosen type back.
// LastTypeIndex is not updated here, so this works after any number of clicks.
void TWizardChoices::ClickComponent(size_t Index, bool Checked) {
  Ticks.at(Index) = Checked;
  if (LastTypeIndex != -1 && CheckedComponentNames() == TypeSelection) {
    SelectedType = LastTypeIndex;
  } else if (const int custom = FirstCustomTypeIndex(); custom != -1) {
    SelectedType = custom;
    // Puts fixed components back to what the custom type prescribes, even the one just clicked.
    TickComponentsOfType(Data.ItemLists.Types[custom].Name, true);
  }
  TasksNeedRebuild = true;
}

void TWizardChoices::TickComponentsOfType(const std::string& TypeName, bool OnlyFixed) {
  const auto& components = Data.ItemLists.Components;
  for (size_t i = 0; i < components.size(); ++i) {
    if (OnlyFixed && !components[i].Options.Contains(cpFixed)) continue;
    Ticks[i] = CommaTextContainsName(components[i].Types, TypeName);
  }
}

// A component in neither list keeps its tick, and one in both ends up ticked, since Selected is
// tested first.
void TWizardChoices::TickNamedComponents(const TNameList* Selected, const TNameList* Deselected) {
  const auto& components = Data.ItemLists.Components;
  for (size_t i = 0; i < components.size(); ++i) {
    if (Selected && ListContainsName(*Selected, components[i].Name))
      Ticks[i] = true;
    else if (Deselected && ListContainsName(*Deselected, components[i].Name))
      Ticks[i] = false;
  }
}

TNameList TWizardChoices::CheckedComponentNames(bool Descriptions) const {
  TNameList names;
  const auto& components = Data.ItemLists.Components;
  for (size_t i = 0; i < components.size(); ++i)
    if (Ticks[i]) names.push_back(Descriptions ? components[i].Description : components[i].Name);
  return names;
}

// ---- tasks ----

namespace {

bool TaskApplies(const TTaskItem& Task, const TNameList& Selection) {
  return ShouldProcessEntry(&Selection, nullptr, Task.Components, "", "");
}

}  // namespace

// Two applicable exclusive tasks make a group of radio buttons; a lone one stays a check box, as a
// single radio could not be unchecked by picking another.
bool TWizardChoices::HasExclusiveTaskGroup(const TNameList& Selection,
                                           const std::string& Group) const {
  int count = 0;
  for (const TTaskItem& task : Data.ItemLists.Tasks)
    if (task.Options.Contains(tsExclusive) && task.GroupDescription == Group &&
        TaskApplies(task, Selection) && ++count >= 2)
      return true;
  return false;
}

void TWizardChoices::BuildTaskList(const TNameList& Selection) {
  Tasks.clear();
  std::string lastGroup;
  bool exclusive = HasExclusiveTaskGroup(Selection, lastGroup);
  for (const TTaskItem& task : Data.ItemLists.Tasks) {
    if (!TaskApplies(task, Selection)) continue;
    TTaskChoice choice;
    choice.Task = &task;
    if (task.GroupDescription != lastGroup) {
      choice.StartsGroup = true;
      lastGroup = task.GroupDescription;
      exclusive = HasExclusiveTaskGroup(Selection, lastGroup);
    }
    choice.Radio = exclusive && task.Options.Contains(tsExclusive);
    Tasks.push_back(choice);
    SetTaskChecked(Tasks.size() - 1, !task.Options.Contains(tsUnchecked));
  }
  if (HasOption(hfReusePrevTasks)) {
    for (size_t i = 0; i < Tasks.size(); ++i) {
      const TTaskItem& task = *Tasks[i].Task;
      if (ListContainsName(Previous.SelectedTasks, task.Name))
        SetTaskChecked(i, !task.Options.Contains(tsNoInheritCheck));
      else if (ListContainsName(Previous.DeselectedTasks, task.Name))
        SetTaskChecked(i, false);
    }
  }
  if (SwitchTasks) {
    for (TTaskChoice& choice : Tasks) choice.Checked = false;
    for (size_t i = 0; i < Tasks.size(); ++i)
      if (ListContainsName(*SwitchTasks, Tasks[i].Task->Name)) SetTaskChecked(i, true);
  }
  TasksNeedRebuild = false;
}

void TWizardChoices::SetTaskChecked(size_t Index, bool Checked) {
  TTaskChoice& choice = Tasks.at(Index);
  choice.Checked = Checked;
  // Unchecking a radio selects no other in its place, so a group can end up with none checked.
  if (!choice.Radio || !Checked) return;
  for (TTaskChoice& other : Tasks)
    if (&other != &choice && other.Radio &&
        other.Task->GroupDescription == choice.Task->GroupDescription)
      other.Checked = false;
}

TNameList TWizardChoices::CheckedTaskNames(bool Descriptions) const {
  TNameList names;
  for (const TTaskChoice& choice : Tasks)
    if (choice.Checked)
      names.push_back(Descriptions ? RemoveAccelChar(choice.Task->Description) : choice.Task->Name);
  return names;
}

// ---- the result ----

TInstallChoices TWizardChoices::Result() const {
  return TInstallChoices{NormalizeDirValue(DirValue), GroupValue, NoIcons, CurrentSetupType(),
                         CheckedComponentNames(), CheckedTaskNames()};
}

}  // namespace cw
