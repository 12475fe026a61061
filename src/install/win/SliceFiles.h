#pragma once
// The file data on a real machine: slice files opened through Win32, the run's extractor, and
// the extraction of single files into the temporary directory for the script.
#include <string>

#include "install/FileExtract.h"

namespace cw {

class TWin32SliceFileSystem : public TSliceFileSystem {
public:
  bool FileExists(const std::string& Name) override;
  std::string ExpandFileName(const std::string& Name) override;
  std::unique_ptr<TStream> OpenSource(const std::string& Name) override;
};

// The extraction state of the whole run.
TFileExtractor& FileExtractor();

// Extracts the entry's data, from the file data Start names, to {tmp}\<its file name>, with the
// location's time stamp and the entry's attributes added. False on any failure (a disk prompt
// cancelled included), without a message; a partly written file stays.
bool ExtractTemporaryFile(const TStartMode& Start, const TFileItem& Entry, const TFileDataItem& Location);
// Extracts every file entry with a location whose target file name is in the comma-separated
// list (compared in upper case), stopping at the first failure. Components, tasks and checks are
// not consulted. True when nothing failed.
bool ExtractTemporaryFiles(const TStartMode& Start, const std::string& Files);

}  // namespace cw
