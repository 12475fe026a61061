/*
 * Builds setups from JSON text in a scratch folder and reads the output back for comparison. Load
 * writes the description and Build runs the builder on it. The two extract functions collect a
 * record's raw bytes, from slices or from one combined file, and both hand them to InflateRecord
 * for unpacking and checking.
 */
#include "CwbuildTestSupport.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "base/Exceptions.h"
#include "common/VersionCheck.h"
#include "cwbuild/FileData.h"
#include "setupdata/Inflate.h"

namespace cw::test {

namespace fs = std::filesystem;

void TCwbuildTest::SetUp() {
  std::string pattern = (fs::temp_directory_path() / "cwbuild-test-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in the buffer it is given, so pattern must be writable and Dir is
  // taken from it only afterwards.
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  Dir = pattern;
}

void TCwbuildTest::TearDown() {
  // With an error code, remove_all reports a failed deletion there instead of throwing out of the
  // teardown.
  std::error_code ec;
  fs::remove_all(Dir, ec);
}

fs::path TCwbuildTest::WriteFile(const std::string& Name, const std::string& Contents) {
  fs::path p = Dir / Name;
  fs::create_directories(p.parent_path());
  // The temporary stream is closed at the end of this statement, so the contents are written out
  // before the path is returned.
  std::ofstream(p, std::ios::binary) << Contents;
  return p;
}

TBuildDescription TCwbuildTest::Load(const std::string& Json) {
  TBuildDescription d = LoadDescription(WriteFile("desc.json", Json), "desc.json");
  if (d.Output.Dir.empty()) d.Output.Dir = OutDir();
  return d;
}

TBuildResult TCwbuildTest::Build(const std::string& Json) { return BuildSetup(Load(Json)); }

TSetupData ReadSetupFile(const fs::path& File, int64_t Offset) {
  TStdioFileStream f(File.string(), TStdioFileStream::TMode::fmOpenRead);
  f.Seek(Offset, TSeekOrigin::soBeginning);
  EXPECT_TRUE(ReadSetupDataTag(f));
  TSetupData data;
  TSetupDataReader reader(f);
  reader.ReadInstallHeader(data);
  // 0x05010A28 is version 5.1 build 2600 and 0x0200 is service pack 2. The reader goes forward
  // through the stream: tag, header, then the rest.
  reader.ReadRest(data, KeepEntriesFor(TOSVersionInfo{true, 0x05010A28, 0x0200}));
  return data;
}

std::string ReadFileText(const fs::path& File) {
  std::ifstream in(File, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

namespace {

struct TMemoryInflate {
  const std::string* In;
  size_t Pos = 0;
  std::string Out;
};

size_t ReadMemory(void* Buffer, size_t Size, void* Data) {
  auto* s = static_cast<TMemoryInflate*>(Data);
  // Limited to what is left, so the count drops to zero once the input is used up.
  size_t n = std::min(Size, s->In->size() - s->Pos);
  std::memcpy(Buffer, s->In->data() + s->Pos, n);
  s->Pos += n;
  return n;
}

size_t WriteMemory(const void* Buffer, size_t Size, void* Data) {
  static_cast<TMemoryInflate*>(Data)->Out.append(static_cast<const char*>(Buffer), Size);
  return Size;
}

// Tag check, inflation and the size and checksum checks of a record's bytes.
std::string InflateRecord(const std::string& Record, const TFileDataItem& Location) {
  EXPECT_EQ(Record.substr(0, 4), std::string("zlb\x1A"));
  std::string zlib = Record.substr(4);
  TMemoryInflate state{&zlib, 0, {}};
  uint32_t adler = 0;
  EXPECT_TRUE(InflateStream(ReadMemory, WriteMemory, &state, adler));
  EXPECT_EQ(static_cast<int32_t>(state.Out.size()), Location.UncompressedSize);
  EXPECT_EQ(adler, Location.DataChecksum);
  return state.Out;
}

}  // namespace

std::string ExtractFromSlices(const fs::path& SliceDir, const std::string& BaseName,
                              const TFileDataItem& Location) {
  std::string record;
  // CompressedSize does not include the 4-byte tag. With a size of 100, 104 bytes are wanted; if
  // the first slice yields 60, the next is asked for 44.
  const size_t wanted = 4 + static_cast<size_t>(Location.CompressedSize);
  for (int32_t n = Location.FirstSliceNo; n <= Location.LastSliceNo && record.size() < wanted; ++n) {
    std::string slice = ReadFileText(SliceDir / TSliceWriter::SliceFileName(BaseName, n));
    EXPECT_GE(slice.size(), 12u);
    EXPECT_EQ(slice.substr(0, 8), std::string("idska32\x1A"));
    uint32_t size = 0;
    // The header is an 8-byte identifier followed by the slice's total size, header included.
    std::memcpy(&size, slice.data() + 8, 4);
    EXPECT_EQ(size, slice.size()) << "slice " << n;
    size_t from = n == Location.FirstSliceNo ? static_cast<size_t>(Location.SliceOffset) : 12;
    record += slice.substr(from, wanted - record.size());
  }
  EXPECT_EQ(record.size(), wanted) << "the record ends beyond its last slice";
  return InflateRecord(record, Location);
}

std::string ExtractFromLoaderFile(const fs::path& File, int64_t FileDataOffset, const TFileDataItem& Location) {
  std::string all = ReadFileText(File);
  size_t at = static_cast<size_t>(FileDataOffset + Location.SliceOffset);
  EXPECT_LE(at + 4 + static_cast<size_t>(Location.CompressedSize), all.size());
  return InflateRecord(all.substr(at, 4 + static_cast<size_t>(Location.CompressedSize)), Location);
}

}  // namespace cw::test
