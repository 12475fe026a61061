#pragma once
// Whether an existing destination file is replaced: the copy mode, the versions (most significant
// part first, unsigned), the time stamps with equal versions, the user's confirmation and the
// read-only attribute. The existing file and the questions come through an interface, so the
// rules are the same natively (tests) and in the installer.
#include <cstdint>
#include <optional>

#include "setupdata/Messages.h"
#include "setupdata/SetupRecords.h"

namespace cw {

// The operation that is running, named in the error text of a failed file; none while the
// destination is evaluated and after the file is in place.
using TLastOperation = std::optional<TSetupMessageID>;

struct TSourceFacts {
  bool HasVersion = false;
  uint32_t VersionMS = 0, VersionLS = 0;
  bool TimeValid = false;
  uint64_t Time = 0;  // FILETIME, local time
};

class TExistingFile {
public:
  virtual ~TExistingFile() = default;
  virtual bool GetVersionNumbers(uint32_t& VersionMS, uint32_t& VersionLS) = 0;
  virtual bool GetFileDateTime(uint64_t& LocalTime) = 0;
  virtual bool GetAttributes(uint32_t& Attributes) = 0;
  // Removes the read-only attribute; a failure raises.
  virtual void ClearReadOnly(uint32_t Attributes) = 0;

  // "The existing file is newer; keep it?" (Yes/No): true = Yes.
  virtual bool AskKeepNewerFile() = 0;
  // "The file exists; overwrite it?" (Yes/No): true = Yes.
  virtual bool AskOverwrite() = 0;
  // "The existing file is read-only" (Abort/Retry/Ignore): true = Ignore, false = Retry; Abort
  // raises EAbort.
  virtual bool AskReadOnlySkip() = 0;
};

constexpr uint32_t FileAttributeReadOnly = 0x01;

// True to replace the existing file, false to skip the entry. LastOperation is updated as the
// steps run.
bool ShouldReplaceExistingFile(const TFileItem& Entry, const TSourceFacts& Source, TExistingFile& Existing,
                               TLastOperation& LastOperation);

}  // namespace cw
