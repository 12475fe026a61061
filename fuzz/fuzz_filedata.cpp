// File data as extraction reads it: a record (zlib or a Zstandard solid block) in the loader's
// file, and two of its files taken one after the other, as an installation takes them. Any bad
// input must end in the source-corrupted error (or another of the runtime's own exceptions),
// never in a crash, a hang or a file written beyond its size.
//
// Input: 8 bytes of the record's sizes (CompressedSize, BlockCompressedSize), 12 bytes for each
// of the two files (SolidOffset, UncompressedSize, DataChecksum; sizes kept below 4 MB), then
// the record: its 4-byte tag and data.
#include <zlib.h>
#include <zstd.h>

#include <cstring>

#include "FuzzSupport.h"
#include "base/Exceptions.h"
#include "common/RunState.h"
#include "install/FileExtract.h"

namespace {

using cw::fuzz::TBytes;

constexpr size_t HeaderSize = 8 + 2 * 12;
constexpr uint32_t SizeMask = (4u << 20) - 1;
const char* const ProgramFile = "C:\\setup.exe";

class TOneFileSystem : public cw::TSliceFileSystem {
public:
  explicit TOneFileSystem(TBytes Bytes) : Bytes(std::move(Bytes)) {}
  bool FileExists(const std::string& Name) override { return Name == ProgramFile; }
  std::string ExpandFileName(const std::string& Name) override { return Name; }
  std::unique_ptr<cw::TStream> OpenSource(const std::string&) override {
    return std::make_unique<cw::TMemoryStream>(Bytes);
  }
  TBytes Bytes;
};

uint32_t Adler(const TBytes& B, size_t From, size_t Count) {
  return static_cast<uint32_t>(adler32(adler32(0, nullptr, 0), B.data() + From, static_cast<uInt>(Count)));
}

void AppendFile(TBytes& Input, uint32_t Offset, uint32_t Size, uint32_t Checksum) {
  cw::fuzz::AppendLE32(Input, Offset);
  cw::fuzz::AppendLE32(Input, Size);
  cw::fuzz::AppendLE32(Input, Checksum);
}

TBytes Contents() {
  TBytes b;
  for (int i = 0; i < 3000; ++i) b.push_back(static_cast<uint8_t>(i % 7 == 0 ? i : 'a' + i % 26));
  return b;
}

const std::vector<TBytes>& Seeds() {
  static std::vector<TBytes> seeds;
  if (!seeds.empty()) return seeds;
  const TBytes contents = Contents();
  {  // a solid block of two files: 1000 bytes, then 2000
    TBytes frame(ZSTD_compressBound(contents.size()));
    frame.resize(ZSTD_compress(frame.data(), frame.size(), contents.data(), contents.size(), 19));
    TBytes input;
    cw::fuzz::AppendLE32(input, static_cast<uint32_t>(frame.size() / 3));
    cw::fuzz::AppendLE32(input, static_cast<uint32_t>(frame.size()));
    AppendFile(input, 0, 1000, Adler(contents, 0, 1000));
    AppendFile(input, 1000, 2000, Adler(contents, 1000, 2000));
    input.insert(input.end(), {'z', 's', 't', 0x1A});
    input.insert(input.end(), frame.begin(), frame.end());
    seeds.push_back(input);
  }
  {  // one file's zlib record, taken twice
    uLongf size = compressBound(contents.size());
    TBytes stream(size);
    compress2(stream.data(), &size, contents.data(), contents.size(), 9);
    stream.resize(size);
    TBytes input;
    cw::fuzz::AppendLE32(input, static_cast<uint32_t>(stream.size()));
    cw::fuzz::AppendLE32(input, 0);
    for (int i = 0; i < 2; ++i) AppendFile(input, 0, static_cast<uint32_t>(contents.size()), Adler(contents, 0, contents.size()));
    input.insert(input.end(), {'z', 'l', 'b', 0x1A});
    input.insert(input.end(), stream.begin(), stream.end());
    seeds.push_back(input);
  }
  return seeds;
}

// Counts what is written and refuses more than the file's size.
class TBoundedDest : public cw::TStream {
public:
  explicit TBoundedDest(int64_t Limit) : Limit(Limit) {}
  size_t Read(void*, size_t) override { return 0; }
  void Write(const void*, size_t Count) override {
    Written += static_cast<int64_t>(Count);
    if (Written > Limit) __builtin_trap();
  }
  int64_t Seek(int64_t, cw::TSeekOrigin) override { return Written; }
  int64_t Position() override { return Written; }
  int64_t Size() override { return Written; }

private:
  int64_t Limit, Written = 0;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  cw::fuzz::SeedEmptyCorpus(argc, argv, Seeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size < HeaderSize) return 0;
  cw::TFileDataItem locations[2];
  for (int i = 0; i < 2; ++i) {
    cw::TFileDataItem& l = locations[i];
    const uint8_t* f = Data + 8 + 12 * i;
    l.FirstSliceNo = l.LastSliceNo = 1;
    l.CompressedSize = static_cast<int32_t>(cw::fuzz::LE32At(Data) & SizeMask);
    l.BlockCompressedSize = static_cast<int32_t>(cw::fuzz::LE32At(Data + 4) & SizeMask);
    l.SolidOffset = cw::fuzz::LE32At(f) & SizeMask;
    l.UncompressedSize = static_cast<int32_t>(cw::fuzz::LE32At(f + 4) & SizeMask);
    l.DataChecksum = cw::fuzz::LE32At(f + 8);
  }
  // The loader's file: a byte of program, then the record.
  TBytes file{'M'};
  file.insert(file.end(), Data + HeaderSize, Data + Size);
  TOneFileSystem fileSystem(file);
  cw::TFileExtractor extractor(fileSystem);
  extractor.Start.FileDataOffset = 1;
  extractor.Start.SetupProgramFile = ProgramFile;
  for (const cw::TFileDataItem& l : locations) {
    TBoundedDest dest(l.UncompressedSize);
    try {
      extractor.OpenSource(extractor.LocationSourceName(l));
      extractor.SetDest(&dest);
      extractor.ExtractLocationData(l);
    } catch (const cw::Exception&) {
      // The source-corrupted error (and codec failures) are the expected outcomes of bad input.
    }
  }
  extractor.CloseSource();
  return 0;
}
