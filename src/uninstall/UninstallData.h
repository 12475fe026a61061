#pragma once
// The uninstaller's reading of its data file: every installation recorded in it, checked in
// full before anything is undone, so a damaged file removes nothing.
#include <string>
#include <vector>

#include "base/Stream.h"
#include "install/LogTextCodePage.h"
#include "install/UninstallLog.h"

namespace cw {

// The highest data file version this uninstaller reads.
constexpr int32_t UninstallerMaxLogVersion = UndoLogEntryVersion;

// Fills the empty Log from the data file: ProductIdent, ProductName, Flags, Version and every
// record, oldest first (the installations appended to the file one after the other). A damaged
// file, also one whose record strings run past their record, raises msgUninstallDataCorrupted
// with Filename; a newer format raises msgUninstallUnsupportedVer. Log stays empty then. Texts
// the process does not speak are converted to UTF-8 by CodePages (see install/LogTextCodePage.h).
void LoadUninstallLog(TStream& File, const std::string& Filename, TUninstallLog& Log, const TLogCodePages& CodePages = {});

// The mutex lists of the log's utCheckMutexes records, in log order.
std::vector<std::string> LoggedMutexes(const TUninstallLog& Log);

}  // namespace cw
