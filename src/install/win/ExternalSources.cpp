#include "install/win/ExternalSources.h"

#include <windows.h>

#include "common/ConstantExpansion.h"
#include "common/PathNames.h"
#include "common/TextHelpers.h"
#include "common/win/FileSystem.h"
#include "common/win/Handles.h"
#include "install/win/InstallSteps.h"
#include "setupdata/Messages.h"

namespace cw {

namespace {

// The names the pattern finds, taken before anything is installed: a destination in the same
// directory must not be found again.
std::vector<std::string> FindSourceFiles(const std::string& Pattern) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  TFindHandle find(FindFirstFileA(Pattern.c_str(), &found));
  if (!find) return names;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(ExtractFilePath(Pattern) + found.cFileName);
  } while (FindNextFileA(find.Get(), &found));
  return names;
}

}  // namespace

std::string ExternalSourcePattern(const TFileItem& Entry) {
  return IsSetupProgramAsUninstaller(Entry) ? OwnProgramFile() : ExpandConstants(Entry.SourceName);
}

std::vector<std::string> FindExternalSources(const TFileItem& Entry, TInstallProgress& Progress) {
  for (;;) {
    const std::string pattern = ExternalSourcePattern(Entry);
    std::vector<std::string> sources = FindSourceFiles(pattern);
    if (!sources.empty() || Entry.Options.Contains(ffSkipMissingSource)) return sources;
    if (AskAbortRetryIgnore(Progress, MessageTable[msgErrorReadingSource] + "\r\n" + AddPeriod(FormatMsg1(msgSourceDoesntExist, pattern)),
                            MessageTable[msgFileAbortRetryIgnore]))
      return {};
  }
}

}  // namespace cw
