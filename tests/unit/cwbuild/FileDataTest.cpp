// File data: records in slices (spanning slices, DISKn folders), loader mode, locations.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <map>
#include <random>

#include <nlohmann/json.hpp>

#include "CwbuildTestSupport.h"
#include "PEImage.h"
#include "base/Exceptions.h"
#include "cwbuild/Compression.h"
#include "cwbuild/FileData.h"
#include "cwbuild/FileTime.h"
#include "setupdata/Messages.h"

namespace cw::test {
namespace {

namespace fs = std::filesystem;

// Fills the string from a Mersenne Twister, keeping the low 8 bits of each number. The generator's
// sequence is fixed by the C++ standard, so one seed gives the same bytes on every run and
// platform. Such noise hardly compresses, which lets the tests below predict roughly how many
// slices a record needs.
std::string RandomBytes(size_t Count, unsigned Seed) {
  std::mt19937 gen(Seed);
  std::string s(Count, '\0');
  for (char& c : s) c = static_cast<char>(gen());
  return s;
}

// Sets a file's modification time (seconds since 1970, UTC).
void SetModificationTime(const fs::path& File, int64_t Seconds) {
  // The first entry is the access time and the second the modification time; both get the same
  // whole second. A failed assertion here returns from this helper only, so the calling test goes
  // on.
  struct timespec times[2] = {{static_cast<time_t>(Seconds), 0}, {static_cast<time_t>(Seconds), 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, File.c_str(), times, 0), 0);
}

// Runs with TZ (and SOURCE_DATE_EPOCH) set, restoring them afterwards.
class TEnvironment {
public:
  // Name is kept as a pointer, so it must outlive the object; the callers pass literals. Two
  // objects for the same variable may be nested: they are destroyed in reverse order, so each puts
  // back what it found.
  TEnvironment(const char* Name, const char* Value) : Name(Name) {
    // The old value is copied before setenv, which may invalidate the pointer that getenv
    // returned.
    if (const char* old = std::getenv(Name)) Old = old;
    setenv(Name, Value, 1);
    // The C library caches the time zone, so a changed TZ has to be announced before local times
    // are computed.
    tzset();
  }
  ~TEnvironment() {
    // A variable that was not set before is removed again, not left behind with some value.
    if (Old) setenv(Name, Old->c_str(), 1);
    else unsetenv(Name);
    tzset();
  }

private:
  const char* Name;
  // Empty when the variable did not exist, which differs from existing with an empty value.
  std::optional<std::string> Old;
};

class FileDataTest : public TCwbuildTest {};

TEST_F(FileDataTest, FilesBecomeRecordsAndEntriesWithOneSourceShareALocation) {
  const std::string text(5000, 'x'), noise = RandomBytes(3000, 1);
  WriteFile("src/text.txt", text);
  WriteFile("src/noise.bin", noise);
  WriteFile("src/empty.dat", "");
  Build(R"({"Setup": {"ProductName": "T", "Compression": "zlib"}, "Files": [
      {"Source": "src/text.txt", "TargetName": "{app}\\a.txt"},
      {"Source": "src/noise.bin", "TargetName": "{app}\\n.bin"},
      {"Source": "src/../src/text.txt", "TargetName": "{app}\\copy.txt"},
      {"Source": "src/empty.dat", "TargetName": "{app}\\e.dat"},
      {"External": true, "SourceName": "{src}\\extra.txt", "TargetName": "{app}\\extra.txt"}]})");
  TSetupData d = ReadSetupFile(OutDir() / "SETUP.0");
  const auto& files = d.ItemLists.Files;
  const auto& locations = d.ItemLists.FileData;
  ASSERT_EQ(files.size(), 5u);
  // Five entries give three records: the two entries for text.txt share one, and the external
  // entry has none.
  ASSERT_EQ(locations.size(), 3u);
  EXPECT_EQ(files[0].DataIndex, 0);
  EXPECT_EQ(files[1].DataIndex, 1);
  EXPECT_EQ(files[2].DataIndex, 0);  // the same file by another path
  EXPECT_EQ(files[3].DataIndex, 2);
  // An external file is not packed, so its index points to no record and its source name is stored
  // with the constant unexpanded.
  EXPECT_EQ(files[4].DataIndex, -1);
  EXPECT_EQ(files[4].SourceName, "{src}\\extra.txt");
  EXPECT_EQ(locations[0].FirstSliceNo, 1);
  EXPECT_EQ(locations[0].SliceOffset, 12);  // right after the slice header
  // A record is a 4-byte tag followed by its compressed data, so the second one starts that far
  // behind the first.
  EXPECT_EQ(locations[1].SliceOffset, 12 + 4 + locations[0].CompressedSize);
  EXPECT_LT(locations[0].CompressedSize, 100);
  EXPECT_EQ(ExtractFromSlices(OutDir(), "SETUP", locations[0]), text);
  EXPECT_EQ(ExtractFromSlices(OutDir(), "SETUP", locations[1]), noise);
  EXPECT_EQ(ExtractFromSlices(OutDir(), "SETUP", locations[2]), "");
  EXPECT_FALSE(locations[0].Flags.Contains(dlHasVersion));
}

TEST_F(FileDataTest, RecordsSpanSlicesAndEachSliceKeepsItsLimit) {
  const std::vector<std::string> contents = {RandomBytes(1000, 2), RandomBytes(1, 3), RandomBytes(250, 4),
                                             std::string(20000, 'z'), RandomBytes(70, 5)};
  std::string files;
  for (size_t i = 0; i < contents.size(); ++i) {
    WriteFile("f" + std::to_string(i), contents[i]);
    files += std::string(i ? "," : "") + R"({"Source": "f)" + std::to_string(i) + R"(", "TargetName": "x"})";
  }
  // 17 is the least that can hold a 12-byte slice header, the 4-byte tag and one data byte. At
  // that limit each record has to start at offset 12 of a slice of its own.
  for (int64_t limit : {17, 18, 64, 333, 4096}) {
    SCOPED_TRACE("slice size " + std::to_string(limit));
    // Slices of the previous, smaller limit would otherwise remain and be counted by the loop over
    // slice files below.
    fs::remove_all(OutDir());
    TBuildDescription desc = Load(R"({"Setup": {"ProductName": "T", "SliceBaseName": "data", "Compression": "zlib"},
                                      "Files": [)" + files + "]}");
    desc.Output.SliceSize = limit;
    TBuildResult result = BuildSetup(desc);
    TSetupData d = ReadSetupFile(OutDir() / "SETUP.0");
    ASSERT_EQ(d.ItemLists.FileData.size(), contents.size());
    int32_t lastSlice = 0;
    for (size_t i = 0; i < contents.size(); ++i) {
      const TFileDataItem& loc = d.ItemLists.FileData[i];
      EXPECT_LE(loc.SliceOffset + 4 + 1, limit) << "the tag and a data byte start in the first slice";
      // A record may start in the slice where the one before it ended, or in a later one, but
      // never in an earlier one.
      EXPECT_GE(loc.FirstSliceNo, lastSlice);
      lastSlice = loc.LastSliceNo;
      EXPECT_EQ(ExtractFromSlices(OutDir(), "data", loc), contents[i]) << "file " << i;
    }
    int slices = 0;
    // Counts upwards from slice 1 to the first missing name, so a gap in the numbering would show
    // as a wrong count.
    for (int n = 1; fs::exists(OutDir() / TSliceWriter::SliceFileName("data", n)); ++n, ++slices)
      EXPECT_LE(static_cast<int64_t>(fs::file_size(OutDir() / TSliceWriter::SliceFileName("data", n))), limit);
    // The last record ends in the last slice, so no surplus slice is written after it.
    EXPECT_EQ(slices, lastSlice);
    // The other two files are the setup data and the messages.
    EXPECT_EQ(result.Files.size(), static_cast<size_t>(2 + slices));
  }
}

// Runs of entries with the same components and tasks share a solid block; each file is found
// at its offset in the block, and a block that spans slices is read across them.
TEST_F(FileDataTest, SolidBlocksFollowRunsOfComponentsAndTasks) {
  const std::vector<std::string> contents = {RandomBytes(3000, 11), std::string(9000, 'a'), RandomBytes(10, 12),
                                             std::string(4000, 'b'), ""};
  for (size_t i = 0; i < contents.size(); ++i) WriteFile("f" + std::to_string(i), contents[i]);
  TBuildDescription desc = Load(R"({"Setup": {"ProductName": "T"},
      "Components": [{"Name": "main"}, {"Name": "extra"}],
      "Output": {"SliceSize": 2000},
      "Files": [{"Source": "f0", "TargetName": "a", "Components": "main"},
                {"Source": "f1", "TargetName": "b", "Components": "MAIN"},
                {"Source": "f2", "TargetName": "c", "Components": "extra"},
                {"Source": "f3", "TargetName": "d", "Components": "main"},
                {"Source": "f4", "TargetName": "e", "Components": "main", "Tasks": ""}]})");
  // Component names are compared without regard to case, so f0 and f1 form one run. f2 interrupts
  // it, and f3 starts a new block although its components equal those of the first.
  EXPECT_EQ(SolidBlocksOf(desc), (std::vector<std::vector<size_t>>{{0, 1}, {2}, {3, 4}}));
  BuildSetup(desc);
  TSetupData d = ReadSetupFile(OutDir() / "SETUP.0");
  EXPECT_EQ(d.Format, TSetupDataFormat::Solid);
  const auto& l = d.ItemLists.FileData;
  ASSERT_EQ(l.size(), contents.size());
  // Files of one block all point to the start of the block; SolidOffset tells them apart. It
  // counts uncompressed bytes, so f1 begins at 3000, the length of f0.
  EXPECT_EQ(l[1].SliceOffset, l[0].SliceOffset);
  EXPECT_EQ(l[1].SolidOffset, 3000u);
  EXPECT_NE(l[2].SliceOffset, l[1].SliceOffset);
  EXPECT_EQ(l[2].SolidOffset, 0u);
  EXPECT_GT(l[0].LastSliceNo, l[0].FirstSliceNo) << "the first block spans slices";
  for (size_t i = 0; i < contents.size(); ++i)
    EXPECT_EQ(ExtractFromSlices(OutDir(), "SETUP", l[i]), contents[i]) << "file " << i;
}

// The output is the same, byte for byte, whether one thread compresses or several.
TEST_F(FileDataTest, OutputDoesNotDependOnTheNumberOfThreads) {
  std::string files;
  for (int i = 0; i < 24; ++i) {
    // Sizes grow with i, so compression jobs take different times and may finish in another order
    // than they started. The noise alone comes to about 755,000 bytes, which fills several slices
    // of 100,000.
    WriteFile("f" + std::to_string(i), RandomBytes(20000 + 997 * i, 20 + i) + std::string(30000, char('a' + i)));
    // Components change in runs: files 0 to 4 are "one", 5 to 7 "two", 8 to 12 "one" again, making
    // six runs over the 24 files.
    files += std::string(i ? "," : "") + R"({"Source": "f)" + std::to_string(i) + R"(", "TargetName": "x", "Components": ")" +
             (i % 8 < 5 ? "one" : "two") + R"("})";
  }
  for (const char* codec : {"zstd", "zlib"}) {
    SCOPED_TRACE(codec);
    std::map<std::string, std::string> outputs[2];
    for (int run = 0; run < 2; ++run) {
      fs::remove_all(OutDir());
      TBuildDescription desc = Load(R"({"Setup": {"ProductName": "T", "Compression": ")" + std::string(codec) +
                                    R"("}, "Components": [{"Name": "one"}, {"Name": "two"}],
                                    "Output": {"SliceSize": 100000}, "Files": [)" + files + "]}");
      desc.Output.Threads = run == 0 ? 1 : 6;
      for (const auto& f : BuildSetup(desc).Files) outputs[run][f.string()] = ReadFileText(OutDir() / f);
    }
    EXPECT_GT(outputs[0].size(), 3u);
    // Comparing the maps covers file names as well as contents. EXPECT_TRUE keeps a failure from
    // printing the binary contents, as EXPECT_EQ would.
    EXPECT_TRUE(outputs[0] == outputs[1]);
  }
}

TEST_F(FileDataTest, DiskLayoutPutsSliceNIntoDiskN) {
  // With its tag and the slice header, this noise needs more than 400 bytes but fits in 600, hence
  // three slices of 200.
  WriteFile("a.bin", RandomBytes(500, 6));
  TBuildDescription desc = Load(R"({"Setup": {"ProductName": "T"},
                                    "Output": {"SliceSize": 200, "DiskLayout": true},
                                    "Files": [{"Source": "a.bin", "TargetName": "x"}]})");
  TBuildResult result = BuildSetup(desc);
  std::vector<fs::path> expected = {"DISK1/SETUP.0", "DISK1/SETUP.MSG", "DISK1/SETUP-1.bin",
                                    "DISK2/SETUP-2.bin", "DISK3/SETUP-3.bin"};
  // The order counts too: setup data and messages come first, on disk 1 together with the first
  // slice.
  EXPECT_EQ(result.Files, expected);
  for (const auto& f : expected) EXPECT_TRUE(fs::is_regular_file(OutDir() / f)) << f;
  EXPECT_FALSE(fs::exists(OutDir() / "SETUP.0"));
  TSetupData d = ReadSetupFile(OutDir() / "DISK1/SETUP.0");
  ASSERT_EQ(d.ItemLists.FileData.size(), 1u);
  EXPECT_EQ(d.ItemLists.FileData[0].FirstSliceNo, 1);
  EXPECT_EQ(d.ItemLists.FileData[0].LastSliceNo, 3);
}

TEST_F(FileDataTest, LoaderModeWritesOneFileAndItsOffsets) {
  const std::string prefix = "MZ pretend program " + RandomBytes(777, 7);
  const std::string a = RandomBytes(3000, 8), b = "second file";
  WriteFile("setup.exe", prefix);
  WriteFile("a.bin", a);
  WriteFile("b.txt", b);
  TBuildDescription desc = Load(R"({"Setup": {"ProductName": "Loaded"},
                                    "Messages": {"msgButtonNext": "Go"},
                                    "Output": {"LoaderPrefix": "setup.exe", "LoaderFile": "combined.exe"},
                                    "Files": [{"Source": "a.bin", "TargetName": "a"},
                                              {"Source": "b.txt", "TargetName": "b"}]})");
  TBuildResult result = BuildSetup(desc);
  // The name of the offsets file is derived from the loader file's, and both paths are relative to
  // the output folder.
  EXPECT_EQ(result.Files, (std::vector<fs::path>{"combined.exe", "combined-offsets.json"}));
  ASSERT_TRUE(result.Loader);
  auto offsets = nlohmann::json::parse(ReadFileText(OutDir() / "combined-offsets.json"));
  EXPECT_EQ(offsets["File"], "combined.exe");
  EXPECT_EQ(offsets["MessagesOffset"], result.Loader->MessagesOffset);
  EXPECT_EQ(offsets["SetupDataOffset"], result.Loader->SetupDataOffset);
  EXPECT_EQ(offsets["FileDataOffset"], result.Loader->FileDataOffset);
  // The messages follow the loader program directly, with no padding between them.
  EXPECT_EQ(result.Loader->MessagesOffset, static_cast<int64_t>(prefix.size()));

  const fs::path combined = OutDir() / "combined.exe";
  EXPECT_EQ(ReadFileText(combined).substr(0, prefix.size()), prefix);
  TStdioFileStream f(combined.string(), TStdioFileStream::TMode::fmOpenRead);
  LoadMessageTable(f, result.Loader->MessagesOffset);
  EXPECT_EQ(MessageTable[msgButtonNext], "Go");
  // The message table outlives this test, so it is released once the text is checked.
  FreeMessageTable();
  TSetupData d = ReadSetupFile(combined, result.Loader->SetupDataOffset);
  EXPECT_EQ(d.InstallHeader.ProductName, "Loaded");
  ASSERT_EQ(d.ItemLists.FileData.size(), 2u);
  EXPECT_EQ(d.ItemLists.FileData[0].SliceOffset, 0);  // counted from FileDataOffset, no slice header
  EXPECT_EQ(ExtractFromLoaderFile(combined, result.Loader->FileDataOffset, d.ItemLists.FileData[0]), a);
  EXPECT_EQ(ExtractFromLoaderFile(combined, result.Loader->FileDataOffset, d.ItemLists.FileData[1]), b);
  // One solid block; the files' shares of it add up to its size.
  const auto& locations = d.ItemLists.FileData;
  // The file data comes last: a 4-byte tag and the compressed block end exactly at the end of the
  // file.
  EXPECT_EQ(static_cast<int64_t>(fs::file_size(combined)), result.Loader->FileDataOffset + 4 + locations[0].BlockCompressedSize);
  EXPECT_EQ(locations[0].CompressedSize + locations[1].CompressedSize, locations[0].BlockCompressedSize);
  EXPECT_FALSE(fs::exists(OutDir() / "SETUP.0"));
}

TEST_F(FileDataTest, ProgramsWithAVersionResourceCarryTheirVersion) {
  TPEImageSpec desc;
  // Each half holds two 16-bit numbers, so the two values together mean version 4.1.2.3.
  desc.VersionMS = 0x00040001;
  desc.VersionLS = 0x00020003;
  WriteFile("tool.dll", MakePEImage(desc));
  Build(R"({"Setup": {"ProductName": "T"}, "Files": [{"Source": "tool.dll", "TargetName": "{sys}\\tool.dll"}]})");
  TSetupData d = ReadSetupFile(OutDir() / "SETUP.0");
  const TFileDataItem& loc = d.ItemLists.FileData.at(0);
  EXPECT_TRUE(loc.Flags.Contains(dlHasVersion));
  EXPECT_EQ(loc.VersionHigh, 0x00040001u);
  EXPECT_EQ(loc.VersionLow, 0x00020003u);
  // The image depends on the description alone, so building it again gives the bytes that were
  // packed.
  EXPECT_EQ(ExtractFromSlices(OutDir(), "SETUP", loc), MakePEImage(desc));
}

TEST_F(FileDataTest, TimeStampsAreLocalTimeOfTheSourceOrTheGivenTime) {
  TEnvironment tz("TZ", "CET-1");  // one hour east of UTC, no daylight saving rules
  const int64_t instant = 946684800;  // 2000-01-01 00:00:00 UTC
  // The same instant in units of 100 ns since 1601: (946684800 + 11644473600) * 10000000.
  const uint64_t utcFileTime = 125911584000000000ULL;
  SetModificationTime(WriteFile("a.txt", "a"), instant);
  WriteFile("b.txt", "b");
  Build(R"({"Setup": {"ProductName": "T"}, "Files": [
      {"Source": "a.txt", "TargetName": "a"},
      {"Source": "b.txt", "TargetName": "b", "FileTime": "1999-12-31 23:59:58"},
      {"Source": "b.txt", "TargetName": "b2", "FileTime": 125911584000000000}]})");
  TSetupData d = ReadSetupFile(OutDir() / "SETUP.0");
  ASSERT_EQ(d.ItemLists.FileData.size(), 3u);  // b.txt twice: different time stamps
  // A source file's time is stored as local time, here 3600 seconds ahead of UTC.
  EXPECT_EQ(d.ItemLists.FileData[0].FileTime, utcFileTime + 3600ULL * 10000000);
  // A time given as text is taken as written, with no zone shift: 23:59:58 is two seconds before
  // midnight. The number in the next entry is stored unchanged.
  EXPECT_EQ(d.ItemLists.FileData[1].FileTime, utcFileTime - 2ULL * 10000000);
  EXPECT_EQ(d.ItemLists.FileData[2].FileTime, utcFileTime);
}

TEST_F(FileDataTest, SourceDateEpochClampsLaterTimes) {
  // In UTC local time needs no shift, so the expected values are plain sums.
  TEnvironment tz("TZ", "UTC0");
  SetModificationTime(WriteFile("new.txt", "n"), 2000000000);
  SetModificationTime(WriteFile("old.txt", "o"), 1000000000);
  TEnvironment epoch("SOURCE_DATE_EPOCH", "1500000000");
  // The later time, 2000000000, is lowered to the epoch of 1500000000, while the earlier
  // 1000000000 stays.
  EXPECT_EQ(SourceFileTime(Dir / "new.txt"), FileTimeOfUnixEpoch + 1500000000ULL * 10000000);
  EXPECT_EQ(SourceFileTime(Dir / "old.txt"), FileTimeOfUnixEpoch + 1000000000ULL * 10000000);
  // The variable is read anew on each call, and text that is no number throws even for a file the
  // limit would not change.
  TEnvironment bad("SOURCE_DATE_EPOCH", "soon");
  EXPECT_THROW(SourceFileTime(Dir / "old.txt"), Exception);
}

TEST(FileTimeText, ParsesDateAndTime) {
  struct TCase {
    const char* Text;
    bool Ok;
    // Zero is a valid result, for the start of 1601, so only the returned bool can tell failure.
    // Earlier dates are refused, as the unsigned count cannot hold them.
    uint64_t FileTime;
  } cases[] = {
      {"2000-01-01 00:00:00", true, 125911584000000000ULL},
      {"2000-01-01T00:00:01", true, 125911584010000000ULL},
      {"1601-01-01 00:00:00", true, 0},
      {"2024-02-29 12:00:00", true, 133536816000000000ULL},
      {"2023-02-29 12:00:00", false, 0},
      {"2000-13-01 00:00:00", false, 0},
      {"2000-01-01 24:00:00", false, 0},
      {"2000-01-01", false, 0},
      {"2000-01-01 00:00:00Z", false, 0},
      {"1600-12-31 23:59:59", false, 0},
  };
  for (const auto& c : cases) {
    uint64_t t = 0;
    EXPECT_EQ(ParseFileTimeText(c.Text, t), c.Ok) << c.Text;
    // For refused text the test leaves open what the output parameter holds.
    if (c.Ok) {
      EXPECT_EQ(t, c.FileTime) << c.Text;
    }
  }
}

}  // namespace
}  // namespace cw::test
