// The replacement decision for an existing destination, case by case.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Exceptions.h"
#include "install/ReplaceRules.h"

namespace cw::test {
namespace {

// An existing file described by its facts; the answers of the questions are given, every
// question asked is recorded.
class TFakeExisting : public TExistingFile {
public:
  // The defaults describe a dated file without version and not read-only, and a user who keeps
  // newer files, agrees to overwrite and does not skip. A test changes only the facts it is about.
  bool HasVersion = false;
  uint32_t MS = 0, LS = 0;
  bool HasTime = true;
  uint64_t Time = 1000;
  uint32_t Attributes = 0x20;
  bool KeepNewer = true, Overwrite = true, ReadOnlySkip = false;
  std::vector<std::string> Asked;

  bool GetVersionNumbers(uint32_t& VersionMS, uint32_t& VersionLS) override {
    // The numbers are filled in even when the result is false, so a decision that ignores the
    // result would be working with a version that does not exist.
    VersionMS = MS, VersionLS = LS;
    return HasVersion;
  }
  bool GetFileDateTime(uint64_t& LocalTime) override {
    LocalTime = Time;
    return HasTime;
  }
  bool GetAttributes(uint32_t& A) override {
    A = Attributes;
    return true;
  }
  void ClearReadOnly(uint32_t A) override {
    Asked.push_back("clear");
    // Only the read-only bit goes: 0x21 becomes 0x20. The new value stays in the fake, where a
    // test can check it.
    Attributes = A & ~FileAttributeReadOnly;
  }
  bool AskKeepNewerFile() override {
    Asked.push_back("newer");
    return KeepNewer;
  }
  bool AskOverwrite() override {
    Asked.push_back("overwrite");
    return Overwrite;
  }
  // True leaves the file alone; false goes on to clear the attribute and replace it.
  bool AskReadOnlySkip() override {
    Asked.push_back("readonly");
    return ReadOnlySkip;
  }
};

// The upper 16 bits hold the major number, so these are versions 1.0 and 2.0.
constexpr uint32_t V1 = 0x00010000, V2 = 0x00020000;

// One row of the decision table. Asked lists the expected questions in order, and an empty list
// means that the decision must be made quietly.
struct TCase {
  const char* Name;
  uint8_t Mode;
  std::vector<TFileFlag> Flags;
  bool ExistingHasVersion;
  uint32_t ExistingMS;
  bool SourceHasVersion;
  uint32_t SourceMS;
  uint64_t ExistingTime, SourceTime;
  bool KeepNewerAnswer;
  bool Replace;
  std::vector<std::string> Asked;
};

TEST(ReplaceRules, DecidesByModeVersionsAndTimeStamps) {
  // Rows differ from a neighbour in few facts, so that a failure points to one rule. The plain
  // same-version row has times 5 and 9 and is still skipped, because times count only with
  // ffCompareTimeStamp. With that flag, an existing time of 4 against 5 replaces, 5 against 5
  // skips and 6 against 5 asks.
  const TCase Cases[] = {
      {"only if missing", rmOnlyIfMissing, {}, false, 0, false, 0, 5, 5, true, false, {}},
      {"no versions at all: replaced", rmNormal, {}, false, 0, false, 0, 5, 5, true, true, {}},
      {"existing has version, source none: asked, kept", rmNormal, {}, true, V1, false, 0, 5, 5, true, false, {"newer"}},
      {"existing has version, source none: quietly kept", rmKeepNewerQuietly, {}, true, V1, false, 0, 5, 5, true, false, {}},
      {"existing newer, user says replace", rmNormal, {}, true, V2, true, V1, 5, 5, false, true, {"newer"}},
      {"existing older: replaced", rmNormal, {}, true, V1, true, V2, 5, 5, true, true, {}},
      {"always ignores versions", rmAlways, {}, true, V2, true, V1, 5, 5, true, true, {}},
      {"same version: skipped", rmNormal, {}, true, V1, true, V1, 5, 9, true, false, {}},
      {"same version replaced with ReplaceSameVersion", rmNormal, {ffReplaceSameVersion}, true, V1, true, V1, 5, 5, true, true, {}},
      {"same version, same time: skipped", rmNormal, {ffCompareTimeStamp}, true, V1, true, V1, 5, 5, true, false, {}},
      {"same version, existing earlier: replaced", rmNormal, {ffCompareTimeStamp}, true, V1, true, V1, 4, 5, true, true, {}},
      {"same version, existing later: asked", rmNormal, {ffCompareTimeStamp}, true, V1, true, V1, 6, 5, true, false, {"newer"}},
      {"same version, existing later: quietly kept", rmKeepNewerQuietly, {ffCompareTimeStamp}, true, V1, true, V1, 6, 5, true, false, {}},
      {"confirmation asked after the versions", rmNormal, {ffConfirmOverwrite}, true, V1, true, V2, 5, 5, true, true, {"overwrite"}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TFileItem Entry;
    Entry.ReplaceMode = C.Mode;
    for (TFileFlag F : C.Flags) Entry.Options.Include(F);
    // A new object for each row, so Asked starts empty.
    TFakeExisting Existing;
    Existing.HasVersion = C.ExistingHasVersion;
    Existing.MS = C.ExistingMS;
    Existing.Time = C.ExistingTime;
    Existing.KeepNewer = C.KeepNewerAnswer;
    // The fields are version present, upper half, lower half, time valid and time. Lower halves
    // are 0 on both sides, so the table decides by the upper ones.
    TSourceFacts Source{C.SourceHasVersion, C.SourceMS, 0, true, C.SourceTime};
    TLastOperation LastOperation;
    EXPECT_EQ(C.Replace, ShouldReplaceExistingFile(Entry, Source, Existing, LastOperation));
    // A right decision reached after a needless question fails here.
    EXPECT_EQ(C.Asked, Existing.Asked);
  }
}

TEST(ReplaceRules, VersionsCompareUnsignedMostSignificantFirst) {
  TFileItem Entry;
  TFakeExisting Existing;
  Existing.HasVersion = true;
  // The lower half is at its maximum, so comparing it first would make the existing file look
  // newer.
  Existing.MS = 1, Existing.LS = 0xFFFFFFFF;   // 0.1.65535.65535
  // Read as a signed number, 0x80000000 would be negative and lose against 1, and the file would
  // be kept.
  TSourceFacts Source{true, 0x80000000, 0, false, 0};  // 32768.0.0.0
  TLastOperation LastOperation;
  EXPECT_TRUE(ShouldReplaceExistingFile(Entry, Source, Existing, LastOperation));
  EXPECT_TRUE(Existing.Asked.empty());
}

TEST(ReplaceRules, MissingTimeStampsCountAsOlder) {
  TFileItem Entry;
  Entry.Options.Include(ffCompareTimeStamp);
  TFakeExisting Existing;
  Existing.HasVersion = true;
  Existing.MS = V1;
  // The fake still hands out 1000 as its time, later than the source's 5, so using the value
  // despite the false result would keep the file.
  Existing.HasTime = false;
  TSourceFacts Source{true, V1, 0, true, 5};
  TLastOperation LastOperation;
  EXPECT_TRUE(ShouldReplaceExistingFile(Entry, Source, Existing, LastOperation));
  Existing.HasTime = true;
  // Now the source has no time, and the file is replaced too. KeepNewer is true by default, so
  // falling into the newer-file question would have given false.
  Source.TimeValid = false;
  EXPECT_TRUE(ShouldReplaceExistingFile(Entry, Source, Existing, LastOperation));
}

TEST(ReplaceRules, ReadOnlyFileIsAskedAboutOrClearedQuietly) {
  TFileItem Entry;
  TSourceFacts Source;
  TLastOperation LastOperation;
  {
    TFakeExisting Existing;
    // 0x21 is the archive bit 0x20 together with the read-only bit 0x01.
    Existing.Attributes = 0x21;
    Existing.ReadOnlySkip = true;  // Ignore
    EXPECT_FALSE(ShouldReplaceExistingFile(Entry, Source, Existing, LastOperation));
    EXPECT_EQ(std::vector<std::string>{"readonly"}, Existing.Asked);
    // Skipping must leave the attributes as they were.
    EXPECT_EQ(0x21u, Existing.Attributes);
  }
  {
    TFakeExisting Existing;
    Existing.Attributes = 0x21;  // Retry clears the attribute
    EXPECT_TRUE(ShouldReplaceExistingFile(Entry, Source, Existing, LastOperation));
    EXPECT_EQ((std::vector<std::string>{"readonly", "clear"}), Existing.Asked);
    EXPECT_EQ(0x20u, Existing.Attributes);
    // The operation is noted for the error message, so a failure while clearing the attribute can
    // be reported as that step.
    EXPECT_EQ(msgErrorChangingAttr, LastOperation);
  }
  {
    // Entry is shared by the blocks and keeps this flag from here on, so a block that expects the
    // question has to come earlier.
    Entry.Options.Include(ffOverwriteReadOnly);
    TFakeExisting Existing;
    Existing.Attributes = 0x01;
    EXPECT_TRUE(ShouldReplaceExistingFile(Entry, Source, Existing, LastOperation));
    EXPECT_EQ(std::vector<std::string>{"clear"}, Existing.Asked);
  }
}

TEST(ReplaceRules, LastOperationNamesTheReadingOfTheExistingFile) {
  TFileItem Entry;
  TFakeExisting Existing;
  TSourceFacts Source;
  TLastOperation LastOperation;
  // The decision itself is not checked. The file is not read-only, so no later step overwrites the
  // operation noted for reading it.
  ShouldReplaceExistingFile(Entry, Source, Existing, LastOperation);
  EXPECT_EQ(msgErrorReadingExistingDest, LastOperation);
}

}  // namespace
}  // namespace cw::test
