#pragma once
// The code page of the texts in the uninstall data. An installation's utInstallBegin record
// carries in its ExtraData the code page of the texts of its records (the process's code page);
// 0, as every earlier version wrote it, stands for the system's ANSI code page. One data file may
// so hold an installation in an ANSI code page followed by one in UTF-8: a UTF-8 process converts
// the ANSI ones to UTF-8 as it reads them, so that both name the same files.
#include <cstdint>
#include <vector>

#include "install/UninstallLog.h"
#include "setupdata/TextCodePage.h"

namespace cw {

// The code pages a reading process meets, and the system's tables to convert by.
struct TLogCodePages {
  uint32_t Process = 0;  // the process's own code page
  uint32_t System = 0;   // the system's ANSI code page
  const TAnsiDecoder* Decoder = nullptr;
};

// Converts, in place, the texts of every installation's records whose code page the process
// does not speak into UTF-8 (only when it speaks UTF-8) and marks their utInstallBegin as UTF-8.
// The times of utInstallBegin and utInstallEnd are bytes and stay; a text holding a byte its code
// page leaves undefined stays as it is.
void ConvertLoggedTexts(std::vector<TUndoRecord>& Records, const TLogCodePages& CodePages);

// A header text (ProductName) in UTF-8: it is one already when it is valid UTF-8, else it is taken
// to be in the system's ANSI code page (the header does not say which installation wrote it).
std::string LoggedHeaderText(const std::string& Text, const TLogCodePages& CodePages);

}  // namespace cw
