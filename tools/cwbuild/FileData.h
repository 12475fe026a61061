#pragma once
// The file data: compressed records placed one after another either in numbered slice files
// (each beginning with the 12-byte slice header "idska32" 0x1A and its own size) or in one
// contiguous stream (loader mode, records addressed from the start of the file data). A record
// is one file's contents ("zlb" 0x1A and a zlib stream) or a solid block of several files'
// contents one after another ("zst" 0x1A and one Zstandard frame).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/Stream.h"
#include "setupdata/SetupRecords.h"

namespace cw {

extern const uint8_t SliceFileTag[8];  // "idska32" 0x1A
constexpr int64_t SliceHeaderSize = 12;
// A record starts in a slice only when its tag and one byte of its data fit there.
constexpr int64_t RecordStartRoom = 4 + 1;
constexpr int64_t MinSliceSize = SliceHeaderSize + RecordStartRoom;
// Offsets and sizes in the setup data are signed 32-bit numbers.
constexpr int64_t MaxFileDataSize = INT32_MAX;

// Raises Exception unless File, written and closed, holds Size bytes. The C library may report
// a failed write (a full disk) only when the file is closed, and the stream's destructor
// cannot pass that on; checking the size afterwards catches it.
void CheckWrittenFile(const std::filesystem::path& File, int64_t Size);

// Where records are put.
class TFileDataWriter {
public:
  virtual ~TFileDataWriter() = default;
  // Where the next record starts (its 4-byte tag never straddles two slices).
  virtual void BeginRecord(int32_t& SliceNo, int32_t& Offset) = 0;
  virtual void Write(const void* Buffer, size_t Count) = 0;
  virtual int32_t CurrentSliceNo() const = 0;
  // Completes the last slice; no more records follow.
  virtual void Finish() = 0;
};

// Slice files "<BaseName>-<n>.bin" (n from 1) in Dir, each at most SliceSizeLimit bytes; a
// record may continue in the next slice. Slices are created only when data needs them.
class TSliceWriter : public TFileDataWriter {
public:
  TSliceWriter(std::filesystem::path Dir, std::string BaseName, int64_t SliceSizeLimit = MaxFileDataSize);
  ~TSliceWriter() override;
  void BeginRecord(int32_t& SliceNo, int32_t& Offset) override;
  void Write(const void* Buffer, size_t Count) override;
  int32_t CurrentSliceNo() const override { return SliceNo; }
  void Finish() override;

  static std::string SliceFileName(const std::string& BaseName, int32_t SliceNo);
  // The slice files written, in slice order.
  const std::vector<std::string>& SliceFileNames() const { return Names; }

private:
  void StartNextSlice();
  void CloseSlice();

  std::filesystem::path Dir;
  std::string BaseName;
  int64_t Limit;
  int32_t SliceNo = 0;  // 0: none open
  int64_t Used = 0;     // bytes of the open slice, its header included
  std::unique_ptr<TStdioFileStream> Slice;
  std::vector<std::string> Names;
};

// Records back to back in one stream, offsets counted from the stream's start (slice 1).
class TContiguousWriter : public TFileDataWriter {
public:
  explicit TContiguousWriter(TStream& Out) : Out(Out) {}
  void BeginRecord(int32_t& SliceNo, int32_t& Offset) override;
  void Write(const void* Buffer, size_t Count) override;
  int32_t CurrentSliceNo() const override { return 1; }
  void Finish() override {}

private:
  TStream& Out;
  int64_t Used = 0;
};

// Compresses Source (read to its end) into one record and returns its location: slices,
// offset, sizes and Adler-32; FileTime, version and Flags are left for the caller. Name is
// used in errors (a source of 2 GB or more cannot be described by the setup data).
TFileDataItem WriteFileRecord(TStream& Source, const std::string& Name, TFileDataWriter& Writer,
                              int Level = 9);

// Compresses the files' contents, one after another, into one solid Zstandard record and
// returns each file's location: the record's slices, offset and size, where the file starts in
// the decoded block, its size, Adler-32 and share of the compressed size (the progress it
// makes). FileTime, version and Flags are left for the caller. The output is the same whatever
// Threads is (at least 1: the compressor's workers).
std::vector<TFileDataItem> WriteSolidBlock(const std::vector<std::filesystem::path>& Files,
                                           TFileDataWriter& Writer, int Threads);

}  // namespace cw
