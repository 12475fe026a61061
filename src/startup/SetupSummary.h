#pragma once
// What startup works out from the loaded setup data once the entry lists are final: the name of
// the uninstall registry key, the summary flags the wizard and the engine read, and the disk
// space the installation needs (with the sizes of types, components and external files).
#include <cstdint>
#include <functional>
#include <string>

#include "common/RunState.h"
#include "setupdata/SetupRecords.h"

namespace cw {

// ProductIdent itself, or, when longer than 57 characters, its first 48 characters + "~" + the
// CRC-32 of the whole identifier as 8 upper-case hexadecimal digits.
std::string UninstallKeyNameOf(const std::string& ProductIdent);

// Sets the summary's CustomTypeExists, ComponentsExist, ShortcutsExist, TaskShortcutsExist and TasksExist from
// SetupData and UsingNewGUI.
void ComputeSummaryFlags(bool UsingNewGUI, TSetupSummary& Summary);

// The total size of the files an external file entry stands for (its SourceName, wildcards
// allowed); 0 when nothing matches or the lookup fails.
using TExternalFilesSizeFunc = std::function<int64_t(const TFileItem& File)>;

// Sets each external file entry's ExternalFileSize and each component's and type's Size, and
// returns the required disk space: the header's ExtraSpaceNeeded, the files that belong to no component, task
// or check, and the smallest type.
uint32_t ComputeDiskSpace(const TExternalFilesSizeFunc& ExternalFilesSize);

}  // namespace cw
