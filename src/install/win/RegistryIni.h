#pragma once
// The install steps that write the INI and registry entries of the setup data. Each processes
// the entries that apply, in list order, asks Abort/Retry/Ignore for a failing write, records in
// the log what the uninstaller is to remove (also when the write was skipped or ignored), and
// advances the gauge by 1000 when done.
#include <cstdint>
#include <string>

#include "common/Architecture.h"
#include "common/RunState.h"
#include "install/InstallProgress.h"
#include "install/UninstallLog.h"
#include "setupdata/SetupRecords.h"

namespace cw {

// "HKEY_CLASSES_ROOT" ... "HKEY_DYN_DATA" for the root key handle values 0x80000000 ...
// 0x80000006; any other value as "$" and eight hexadecimal digits.
std::string RootKeyName(uint32_t RootKey);

// The data of a value that uses {olddata} and {break}: constants expanded, {olddata} replaced by
// OldData. A multi-string (vtMultiString) gets {break} as a zero character and always ends with
// one. Raises what the constant expansion raises.
std::string ExpandRegistryValueData(const TRegistryItem& Entry, const std::string& OldData);

// One entry, in the registry view and file system of a run in 64-bit install mode or not (a
// registry entry with its OtherView flag in the other view).
void WriteIniItem(TUninstallLog& Log, const TIniItem& Entry, TInstallProgress& Progress,
                  bool Is64BitInstallMode = false);
void WriteRegistryItem(TUninstallLog& Log, const TRegistryItem& Entry, TInstallProgress& Progress,
                       bool Is64BitInstallMode = false);

// The two steps over SetupData.ItemLists, filtered against the chosen components and tasks.
void WriteIniItems(TUninstallLog& Log, const TInstallChoices& Choices, TInstallProgress& Progress,
                   bool Is64BitInstallMode = false);
void WriteRegistryItems(TUninstallLog& Log, const TInstallChoices& Choices, TInstallProgress& Progress,
                        bool Is64BitInstallMode = false);

}  // namespace cw
