#pragma once
// The file installation step: for every file entry that applies, its contents come from the
// compressed file data or from an external file; an existing destination is replaced by the
// rules of install/ReplaceRules.h; the new contents are written to a temporary file beside the
// destination and renamed into place (or kept for a replacement at the next restart); then time
// stamps, attributes, fonts, registrations, shared counters and the uninstall records follow.
#include <string>

#include "install/ExtractedList.h"
#include "install/InstallState.h"
#include "setupdata/SetupRecords.h"

namespace cw {

// Every file entry that applies but the uninstaller program.
void InstallFiles(TInstallState& State);
// The uninstaller program's entry alone: it is in place before the other files, so that an
// installation killed while they are copied can be uninstalled.
void InstallUninstallerProgram(TInstallState& State);

// Installs one file. SourceFile is an external source, or empty for the compressed data;
// DestNameOverride, when not empty, replaces the file-name part of the destination.
void InstallOneFile(TInstallState& State, const TFileItem& Entry, const std::string& SourceFile,
                    const std::string& DestNameOverride, TExtractedList& ExtractedList);

}  // namespace cw
