/*
 * Decides whether a file already on disk gives way to the entry's file. ShouldReplaceExistingFile
 * asks in a fixed order: replace mode, version, time stamp if versions tie, the user's
 * confirmation, then the read-only attribute. A Skip verdict ends the matter, while GoOn only
 * passes it to the next rule. LastOperation is set before steps that may fail, so that it names
 * the one in progress.
 */
#include "install/ReplaceRules.h"

#include "common/InstallTrace.h"

namespace cw {

namespace {

enum class TVersionVerdict { Skip, GoOn };

// With MS in the high half one comparison orders both parts: MS 2, LS 0 ranks above MS 1, LS 9.
uint64_t PackedVersion(uint32_t MS, uint32_t LS) { return uint64_t(MS) << 32 | LS; }

// An existing file that is newer than the source is kept silently with rmKeepNewerQuietly, else when
// the user says so.
TVersionVerdict KeepNewerExistingFile(const TFileItem& Entry, TExistingFile& Existing) {
  if (Entry.ReplaceMode == rmKeepNewerQuietly || Existing.AskKeepNewerFile()) return TVersionVerdict::Skip;
  return TVersionVerdict::GoOn;
}

TVersionVerdict CompareTimeStamps(const TFileItem& Entry, const TSourceFacts& Source, TExistingFile& Existing) {
  uint64_t ExistingTime = 0;
  // Without both times there is nothing to compare, and the file goes on towards replacement.
  if (!Source.TimeValid || !Existing.GetFileDateTime(ExistingTime)) return TVersionVerdict::GoOn;
  if (ExistingTime == Source.Time) return TVersionVerdict::Skip;
  if (ExistingTime > Source.Time) return KeepNewerExistingFile(Entry, Existing);
  return TVersionVerdict::GoOn;
}

TVersionVerdict CompareVersions(const TFileItem& Entry, const TSourceFacts& Source, TExistingFile& Existing) {
  uint32_t MS = 0, LS = 0;
  if (Entry.ReplaceMode == rmAlways || !Existing.GetVersionNumbers(MS, LS)) return TVersionVerdict::GoOn;
  const uint64_t ExistingVersion = PackedVersion(MS, LS);
  const uint64_t SourceVersion = PackedVersion(Source.VersionMS, Source.VersionLS);
  // A source without version information counts as older than an existing file that has it,
  // whatever numbers Source carries.
  if (!Source.HasVersion || ExistingVersion > SourceVersion) return KeepNewerExistingFile(Entry, Existing);
  // From here on a version that is not lower is an equal one; ffReplaceSameVersion wins over
  // ffCompareTimeStamp when both are set.
  if (ExistingVersion < SourceVersion || Entry.Options.Contains(ffReplaceSameVersion)) return TVersionVerdict::GoOn;
  if (!Entry.Options.Contains(ffCompareTimeStamp)) return TVersionVerdict::Skip;
  return CompareTimeStamps(Entry, Source, Existing);
}

// False when the user chose to skip the read-only file.
bool MakeWritable(const TFileItem& Entry, TExistingFile& Existing, TLastOperation& LastOperation) {
  uint32_t Attributes = 0;
  // The attributes are read again after each clearing, so the loop ends only when the flag is
  // gone, the attributes cannot be read or the user skips. With ffOverwriteReadOnly no question is
  // asked.
  while (Existing.GetAttributes(Attributes) && (Attributes & FileAttributeReadOnly)) {
    if (!Entry.Options.Contains(ffOverwriteReadOnly) && Existing.AskReadOnlySkip()) return false;
    LastOperation = msgErrorChangingAttr;
    Existing.ClearReadOnly(Attributes);
  }
  return true;
}

}  // namespace

bool ShouldReplaceExistingFile(const TFileItem& Entry, const TSourceFacts& Source, TExistingFile& Existing,
                               TLastOperation& LastOperation) {
  auto Keep = [](const char* Why) {
    TraceInstall("File", std::string("  keeps the existing file: ") + Why);
    return false;
  };
  if (Entry.ReplaceMode == rmOnlyIfMissing) return Keep("the entry installs only a missing file");
  LastOperation = msgErrorReadingExistingDest;
  if (CompareVersions(Entry, Source, Existing) == TVersionVerdict::Skip)
    return Keep("its version or time stamp is the same or newer");
  if (Entry.Options.Contains(ffConfirmOverwrite) && !Existing.AskOverwrite()) return Keep("the user chose to keep it");
  // Comes last because it changes the existing file: its read-only flag is touched only after the
  // other rules have agreed to replace it.
  if (!MakeWritable(Entry, Existing, LastOperation)) return Keep("it is read-only and the user chose to skip it");
  TraceInstall("File", "  replaces the existing file");
  return true;
}

}  // namespace cw
