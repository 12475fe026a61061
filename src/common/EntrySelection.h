#pragma once
// Whether an entry applies in this installation: the user's selected components and tasks
// against the entry's lists, then the entry's script Check function.
#include <string>
#include <vector>

#include "setupdata/SetupRecords.h"

namespace cw {

enum TShouldProcessEntryResult { srNo, srYes, srUnknown };

using TNameList = std::vector<std::string>;

// A null selection turns its test off (startup uses this to evaluate only the checks of types,
// components and tasks). Components and Tasks are comma-separated names; Check names a script
// function, called only when both tests pass.
bool ShouldProcessEntry(const TNameList* SelectedComponents, const TNameList* SelectedTasks,
                        const std::string& Components, const std::string& Tasks,
                        const std::string& Check);

// Also skips rnSkipIfSilent entries in the silent modes and rnSkipIfNotSilent entries in normal
// mode (the header's QuietLevel, as startup leaves it).
bool ShouldProcessRunItem(const TNameList* SelectedComponents, const TNameList* SelectedTasks,
                          const TRunItem& RunEntry);
// A post-install entry that passes ShouldProcessRunItem: the Finished page offers it with a
// check box (checked unless rnUnchecked).
bool OfferedAfterInstall(const TNameList* SelectedComponents, const TNameList* SelectedTasks,
                         const TRunItem& RunEntry);

// With NoIcons, only shortcuts that belong to a task are still created.
bool ShouldProcessShortcutItem(const TNameList* SelectedComponents, const TNameList* SelectedTasks,
                               bool NoIcons, const TShortcutItem& IconEntry);

// ShouldProcessEntry for any entry record with Components, Tasks and Check fields.
template <typename TEntry>
bool ShouldProcessEntry(const TNameList* SelectedComponents, const TNameList* SelectedTasks,
                        const TEntry& Entry) {
  return ShouldProcessEntry(SelectedComponents, SelectedTasks, Entry.Components, Entry.Tasks,
                            Entry.Check);
}

}  // namespace cw
