/*
 * Builds setups in a scratch folder made for each test and reads the output back. Load writes the
 * JSON and fills in an output folder when the description names none; Build passes the result on
 * to the builder. The two Extract functions locate one stored record, in slices or in one combined
 * file, and hand it to DecodeRecord, which unpacks and checks it. The reading helpers use EXPECT,
 * so a mismatch is recorded and reading goes on.
 */
#include "CwbuildTestSupport.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "base/Exceptions.h"
#include "common/VersionCheck.h"
#include "cwbuild/FileData.h"
#include "setupdata/FileDataCodec.h"

namespace cw::test {

namespace fs = std::filesystem;

void TCwbuildTest::SetUp() {
  std::string pattern = (fs::temp_directory_path() / "cwbuild-test-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's in the string's own buffer, so Dir must be taken
  // from pattern afterwards.
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  Dir = pattern;
}

void TCwbuildTest::TearDown() {
  // With an error code remove_all reports failure there instead of throwing out of the teardown.
  std::error_code ec;
  fs::remove_all(Dir, ec);
}

fs::path TCwbuildTest::WriteFile(const std::string& Name, const std::string& Contents) {
  fs::path p = Dir / Name;
  fs::create_directories(p.parent_path());
  // The temporary stream closes at the end of this statement, so the contents are on disk before
  // the path is returned.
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
  // The order is fixed: the tag tells the kind the reader needs, and the header comes before the
  // rest.
  TSetupDataKind kind;
  EXPECT_TRUE(ReadSetupDataTag(f, &kind));
  TSetupData data;
  TSetupDataReader reader(f, kind);
  reader.ReadInstallHeader(data);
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

// The record's size after its tag: a zlib record is one file's, a Zstandard record a block's.
size_t RecordDataSize(const std::string& Tag, const TFileDataItem& Location) {
  return static_cast<size_t>(Tag == std::string("zlb\x1A") ? Location.CompressedSize : Location.BlockCompressedSize);
}

// Tag check, decoding of the whole record and the size and checksum checks of the file's part.
std::string DecodeRecord(const std::string& Record, const TFileDataItem& Location) {
  TFileDataCodec codec;
  EXPECT_TRUE(CodecOfTag(reinterpret_cast<const uint8_t*>(Record.data()), codec));
  auto decoder = NewFileDataDecoder(codec);
  const uint8_t* in = reinterpret_cast<const uint8_t*>(Record.data()) + 4;
  // Decode lowers this as it consumes input; anything left at the end is data after the stream.
  size_t left = Record.size() - 4;
  std::string all;
  std::vector<uint8_t> out(1 << 16);
  while (!decoder->Ended()) all.append(reinterpret_cast<char*>(out.data()), decoder->Decode(in, left, out.data(), out.size(), true));
  EXPECT_EQ(left, 0u) << "bytes after the end of the stream";
  // A block can hold several files, so this file's part starts at SolidOffset within the decoded
  // bytes.
  EXPECT_LE(Location.SolidOffset + Location.UncompressedSize, all.size());
  std::string contents = all.substr(Location.SolidOffset, static_cast<size_t>(Location.UncompressedSize));
  // The inner call with a null buffer returns Adler-32's starting value.
  EXPECT_EQ(adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(contents.data()), static_cast<uInt>(contents.size())),
            Location.DataChecksum);
  return contents;
}

}  // namespace

std::string ExtractFromSlices(const fs::path& SliceDir, const std::string& BaseName,
                              const TFileDataItem& Location) {
  std::string record;
  // Just the tag at first, because the data size depends on it; the rest is added once the tag has
  // been read from the first slice.
  size_t wanted = 4;
  for (int32_t n = Location.FirstSliceNo; n <= Location.LastSliceNo && record.size() < wanted; ++n) {
    std::string slice = ReadFileText(SliceDir / TSliceWriter::SliceFileName(BaseName, n));
    EXPECT_GE(slice.size(), 12u);
    EXPECT_EQ(slice.substr(0, 8), std::string("idska32\x1A"));
    uint32_t size = 0;
    std::memcpy(&size, slice.data() + 8, 4);
    // The header stores the length of the whole slice, header included.
    EXPECT_EQ(size, slice.size()) << "slice " << n;
    size_t from = n == Location.FirstSliceNo ? static_cast<size_t>(Location.SliceOffset) : 12;
    record += slice.substr(from, n == Location.FirstSliceNo ? 4 : 0);
    if (n == Location.FirstSliceNo) wanted += RecordDataSize(record.substr(0, 4), Location);
    // substr stops at the slice's end, and the loop fetches the remainder. With 104 bytes wanted
    // and 40 in the first slice, it takes 4 + 36 there and 64 after the next slice's header.
    record += slice.substr(from + (n == Location.FirstSliceNo ? 4 : 0), wanted - record.size());
  }
  EXPECT_EQ(record.size(), wanted) << "the record ends beyond its last slice";
  return DecodeRecord(record, Location);
}

std::string ExtractFromLoaderFile(const fs::path& File, int64_t FileDataOffset, const TFileDataItem& Location) {
  std::string all = ReadFileText(File);
  size_t at = static_cast<size_t>(FileDataOffset + Location.SliceOffset);
  const size_t size = 4 + RecordDataSize(all.substr(at, 4), Location);
  EXPECT_LE(at + size, all.size());
  return DecodeRecord(all.substr(at, size), Location);
}

}  // namespace cw::test
