#pragma once
// The external sources of a file entry: the files on this machine that its source name (after
// constant expansion, possibly with wildcards) names, found before any of them is installed.
#include <string>
#include <vector>

#include "install/InstallProgress.h"
#include "setupdata/SetupRecords.h"

namespace cw {

// The files the entry's source names: its SourceName with constants expanded (wildcards
// allowed), or the running program's own file when setup is its own uninstaller.
std::string ExternalSourcePattern(const TFileItem& Entry);

// The full names of the files (not directories) the entry's source names. When there are none
// and the entry does not have ffSkipMissingSource, the user is asked Abort, Retry or Ignore:
// Retry looks again, Ignore gives an empty list, Abort raises EAbort (asked through Progress).
std::vector<std::string> FindExternalSources(const TFileItem& Entry, TInstallProgress& Progress);

}  // namespace cw
