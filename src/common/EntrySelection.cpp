/*
 * Decides whether an entry is processed by matching its component and task lists against the
 * user's selection and then asking the script. The functions for run items and shortcuts first
 * apply their own conditions and then rely on ShouldProcessEntry.
 */
#include "common/EntrySelection.h"

#include <algorithm>

#include "common/CommaText.h"
#include "common/RunState.h"
#include "common/ScriptEvents.h"

namespace cw {

namespace {
// Passes when the entry names nothing, the test is off, or some selected name is in the list.
bool SelectionPasses(const TNameList* Selected, const std::string& EntryNames) {
  // A selection that exists but is empty is different from a null one: it fails every entry that
  // names something.
  if (EntryNames.empty() || !Selected) return true;
  const TNameList names = SetCommaText(EntryNames);
  // One common name is enough: "main,help" passes when help alone is selected.
  return std::any_of(Selected->begin(), Selected->end(),
                     [&](const std::string& s) { return ListContainsName(names, s); });
}
}  // namespace

bool ShouldProcessEntry(const TNameList* SelectedComponents, const TNameList* SelectedTasks,
                        const std::string& Components, const std::string& Tasks,
                        const std::string& Check) {
  if (Components.empty() && Tasks.empty() && Check.empty()) return true;
  if (!SelectionPasses(SelectedComponents, Components) || !SelectionPasses(SelectedTasks, Tasks))
    return false;
  // Last, so that no script function runs for an entry that the selection rules out.
  return Check.empty() || ScriptEvents().CheckFunction(Check);
}

bool ShouldProcessRunItem(const TNameList* SelectedComponents, const TNameList* SelectedTasks,
                          const TRunItem& RunEntry) {
  // Every level other than qlNormal counts as silent.
  const bool silent = SetupData.InstallHeader.QuietLevel != qlNormal;
  if (silent && RunEntry.Options.Contains(rnSkipIfSilent)) return false;
  if (!silent && RunEntry.Options.Contains(rnSkipIfNotSilent)) return false;
  return ShouldProcessEntry(SelectedComponents, SelectedTasks, RunEntry);
}

bool OfferedAfterInstall(const TNameList* SelectedComponents, const TNameList* SelectedTasks,
                         const TRunItem& RunEntry) {
  // The option is tested first, so other entries do not cause a Check call here.
  return RunEntry.Options.Contains(rnPostInstall) && ShouldProcessRunItem(SelectedComponents, SelectedTasks, RunEntry);
}

bool ShouldProcessShortcutItem(const TNameList* SelectedComponents, const TNameList* SelectedTasks,
                               bool NoIcons, const TShortcutItem& IconEntry) {
  // An entry with tasks still has to pass the usual test below.
  if (NoIcons && IconEntry.Tasks.empty()) return false;
  return ShouldProcessEntry(SelectedComponents, SelectedTasks, IconEntry);
}

}  // namespace cw
