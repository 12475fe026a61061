/*
 * Builds slice data in memory and serves it back by path, so that extraction code can be tested
 * without a disk. The builder compresses contents, writes them as tagged records across
 * size-limited slices and returns the location of each file. Finish must come after the last
 * record, because it writes the final slice sizes into the headers. The caller then puts the
 * slices into the file system's map under the paths the code under test will ask for.
 */
#pragma once
// Slice files made by hand for the file data tests, and a file system of named byte vectors
// with Windows-style paths. The slices are assembled here independently of cwbuild's writer.
#include <zlib.h>
#include <zstd.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BytesViewStream.h"
#include "base/Exceptions.h"
#include "base/Stream.h"
#include "install/FileExtract.h"
#include "setupdata/SetupRecords.h"

namespace cw::test {

// A linear congruential generator, so equal sizes and seeds give equal bytes on every run. Bits 16
// to 23 are taken because the lowest bits of such a generator repeat quickly. Seed 1 gives 0xC6 as
// the first byte.
inline TBytes PatternBytes(size_t Size, uint32_t Seed = 1) {
  TBytes B(Size);
  uint32_t X = Seed;
  for (auto& C : B) {
    X = X * 1103515245u + 12345u;
    C = static_cast<uint8_t>(X >> 16);
  }
  return B;
}

inline TBytes ZlibCompress(const TBytes& Data) {
  // The bound is the worst case; compress2 then overwrites Size with the real length, which the
  // resize below trims to.
  uLongf Size = compressBound(static_cast<uLong>(Data.size()));
  TBytes Out(Size);
  compress2(Out.data(), &Size, Data.data(), static_cast<uLong>(Data.size()), 9);
  Out.resize(Size);
  return Out;
}

// Lowest byte first: 0x11223344 is stored as 44 33 22 11. B must already reach to At + 4.
inline void PutLE32(TBytes& B, size_t At, uint32_t V) {
  for (int I = 0; I < 4; ++I) B[At + I] = static_cast<uint8_t>(V >> (8 * I));
}

// Records written one after another into slices of at most SliceLimit bytes (header included);
// a record's 4-byte tag always starts in the slice where its location says.
class TSliceBuilder {
public:
  // SliceLimit must be greater than the 12 header bytes; otherwise no slice has room for data and
  // the copy loop in AddRecord would not end.
  explicit TSliceBuilder(size_t SliceLimit) : Limit(SliceLimit) {}

  TFileDataItem AddFile(const TBytes& Contents) {
    const TBytes Stream = ZlibCompress(Contents);
    TFileDataItem L = AddRecord({'z', 'l', 'b', 0x1A}, Stream);
    // The compressed size leaves out the 4-byte tag, while the checksum covers the uncompressed
    // contents.
    L.CompressedSize = static_cast<int32_t>(Stream.size());
    L.UncompressedSize = static_cast<int32_t>(Contents.size());
    L.DataChecksum = AdlerOf(Contents);
    return L;
  }

  // The files' contents one after another as one Zstandard frame; the files' locations.
  std::vector<TFileDataItem> AddSolidBlock(const std::vector<TBytes>& Files) {
    TBytes All;
    for (const TBytes& F : Files) All.insert(All.end(), F.begin(), F.end());
    TBytes Frame(ZSTD_compressBound(All.size()));
    Frame.resize(ZSTD_compress(Frame.data(), Frame.size(), All.data(), All.size(), 3));
    const TFileDataItem Block = AddRecord({'z', 's', 't', 0x1A}, Frame);
    std::vector<TFileDataItem> Locations;
    uint64_t Offset = 0;
    for (const TBytes& F : Files) {
      // Every file shares the block's slice numbers and slice offset; only SolidOffset tells them
      // apart. Files of 10, 20 and 5 bytes get the offsets 0, 10 and 30 in the unpacked data.
      TFileDataItem L = Block;
      L.SolidOffset = Offset;
      L.BlockCompressedSize = static_cast<int32_t>(Frame.size());
      // Each file gets an equal share of the frame, rounded down: a 100-byte frame with three
      // files gives 33 each. The true size is in BlockCompressedSize.
      L.CompressedSize = static_cast<int32_t>(Frame.size() / Files.size());
      L.UncompressedSize = static_cast<int32_t>(F.size());
      L.DataChecksum = AdlerOf(F);
      Offset += F.size();
      Locations.push_back(L);
    }
    return Locations;
  }

  // The finished slices, their size fields filled in.
  std::vector<TBytes> Finish() {
    for (auto& S : Slices) PutLE32(S, 8, static_cast<uint32_t>(S.size()));
    return Slices;
  }

private:
  static uint32_t AdlerOf(const TBytes& B) {
    // The inner call with a null buffer returns Adler-32's starting value, 1.
    return static_cast<uint32_t>(adler32(adler32(0, nullptr, 0), B.data(), static_cast<uInt>(B.size())));
  }

  TFileDataItem AddRecord(TBytes Record, const TBytes& Data) {
    // Five bytes leave room for the tag and one byte of data. With a limit of 100, a slice holding
    // 95 bytes still takes the record, while one holding 96 makes a new slice start.
    if (Slices.empty() || Limit - Slices.back().size() < 5) StartSlice();
    TFileDataItem L;
    // Slice numbers start at 1, and the offset counts the header, so the first record lies in
    // slice 1 at offset 12.
    L.FirstSliceNo = static_cast<int32_t>(Slices.size());
    L.SliceOffset = static_cast<int32_t>(Slices.back().size());
    Record.insert(Record.end(), Data.begin(), Data.end());
    for (size_t At = 0; At < Record.size();) {
      if (Slices.back().size() == Limit) StartSlice();
      // With a limit of 20, a 14-byte record puts 8 bytes after the first header and 6 into slice
      // 2, giving a first slice of 1 and a last slice of 2.
      const size_t N = std::min(Record.size() - At, Limit - Slices.back().size());
      Slices.back().insert(Slices.back().end(), Record.begin() + At, Record.begin() + At + N);
      At += N;
    }
    L.LastSliceNo = static_cast<int32_t>(Slices.size());
    return L;
  }

  void StartSlice() { Slices.push_back(TBytes{'i', 'd', 's', 'k', 'a', '3', '2', 0x1A, 0, 0, 0, 0}); }
  size_t Limit;
  std::vector<TBytes> Slices;
};


// Files by full Windows path; ExpandFileName resolves "." and ".." segments.
class TMemorySliceFileSystem : public TSliceFileSystem {
public:
  std::map<std::string, TBytes> Files;
  std::vector<std::string> Opened;

  bool FileExists(const std::string& Name) override { return Files.count(Name) != 0; }
  // "C:\\A\\..\\b.bin" becomes "C:\\b.bin". The first part, normally the drive, is not popped by
  // "..", and an empty part survives only at the end, which keeps a trailing backslash.
  std::string ExpandFileName(const std::string& Name) override {
    std::vector<std::string> Parts;
    size_t Start = 0;
    for (;;) {
      const size_t End = Name.find('\\', Start);
      const std::string Part = Name.substr(Start, End == std::string::npos ? std::string::npos : End - Start);
      if (Part == "..") {
        if (Parts.size() > 1) Parts.pop_back();
      } else if (Part != "." && !(Part.empty() && End != std::string::npos)) {
        Parts.push_back(Part);
      }
      if (End == std::string::npos) break;
      Start = End + 1;
    }
    std::string Result;
    for (size_t I = 0; I < Parts.size(); ++I) Result += (I ? "\\" : "") + Parts[I];
    return Result;
  }
  std::unique_ptr<TStream> OpenSource(const std::string& Name) override {
    auto It = Files.find(Name);
    if (It == Files.end()) throw EInOutError("The system cannot find the file specified");
    // Reached only for a file that exists, so Opened lists successful opens in order, repeats
    // included.
    Opened.push_back(Name);
    return std::make_unique<TBytesViewStream>(It->second);
  }
};

}  // namespace cw::test
