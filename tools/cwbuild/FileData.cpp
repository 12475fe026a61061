/*
 * Stores source files as records: a 4-byte tag, then the contents as a zlib stream.
 * WriteFileRecord asks the writer for the record's position, compresses block by block and returns
 * position, sizes and checksum. The writer either splits the bytes over slice files of limited
 * size or appends them to one stream. With slices, Finish has to come last, because the destructor
 * does not fill in the size of a slice still open.
 */
#include "cwbuild/FileData.h"

#include <zlib.h>

#include <algorithm>

#include "base/Exceptions.h"
#include "base/LittleEndian.h"

namespace cw {

const uint8_t SliceFileTag[8] = {'i', 'd', 's', 'k', 'a', '3', '2', 0x1A};
const uint8_t CompressedFileTag[4] = {'z', 'l', 'b', 0x1A};

namespace {

constexpr size_t BufferSize = 65536;

// A deflate stream released on every exit path.
struct TDeflater {
  z_stream Z{};
  explicit TDeflater(int Level) {
    if (deflateInit(&Z, Level) != Z_OK) throw Exception("zlib: cannot start compression");
  }
  ~TDeflater() { deflateEnd(&Z); }
  TDeflater(const TDeflater&) = delete;
  TDeflater& operator=(const TDeflater&) = delete;
};

}  // namespace

// The file must be closed first, or buffered bytes could be missing from its size. A size that
// cannot be read counts as a failure too, since file_size reports through ec instead of throwing.
void CheckWrittenFile(const std::filesystem::path& File, int64_t Size) {
  std::error_code ec;
  auto actual = std::filesystem::file_size(File, ec);
  if (ec || static_cast<int64_t>(actual) != Size)
    throw Exception("writing \"" + File.string() + "\" failed (is the disk full?)");
}

// ---- slices ----

TSliceWriter::TSliceWriter(std::filesystem::path Dir, std::string BaseName, int64_t SliceSizeLimit)
    : Dir(std::move(Dir)), BaseName(std::move(BaseName)), Limit(SliceSizeLimit) {
  if (Limit < MinSliceSize || Limit > MaxFileDataSize)
    throw Exception("slice size " + std::to_string(Limit) + " is out of range (" +
                    std::to_string(MinSliceSize) + ".." + std::to_string(MaxFileDataSize) + ")");
}

TSliceWriter::~TSliceWriter() = default;

std::string TSliceWriter::SliceFileName(const std::string& BaseName, int32_t SliceNo) {
  return BaseName + "-" + std::to_string(SliceNo) + ".bin";
}

void TSliceWriter::StartNextSlice() {
  CloseSlice();
  ++SliceNo;
  Names.push_back(SliceFileName(BaseName, SliceNo));
  Slice = std::make_unique<TStdioFileStream>((Dir / Names.back()).string(),
                                             TStdioFileStream::TMode::fmCreate);
  uint8_t header[SliceHeaderSize] = {};
  std::copy(std::begin(SliceFileTag), std::end(SliceFileTag), header);
  Slice->Write(header, sizeof header);  // the size is filled in when the slice is closed
  // Used includes the header, so the limit applies to the whole file.
  Used = SliceHeaderSize;
}

void TSliceWriter::CloseSlice() {
  if (!Slice) return;
  uint8_t size[4];
  // Used stays within Limit, which is at most MaxFileDataSize, so it fits 32 bits. It goes to
  // offset 8, right after the tag.
  PutLE32(size, static_cast<uint32_t>(Used));
  Slice->Seek(8, TSeekOrigin::soBeginning);
  Slice->Write(size, sizeof size);
  Slice.reset();
  CheckWrittenFile(Dir / Names.back(), Used);
}

void TSliceWriter::BeginRecord(int32_t& SliceNoOut, int32_t& Offset) {
  // A record does not begin in a slice with less than RecordStartRoom left, though its later bytes
  // may run on into further slices.
  if (!Slice || Limit - Used < RecordStartRoom) StartNextSlice();
  SliceNoOut = SliceNo;
  Offset = static_cast<int32_t>(Used);
}

void TSliceWriter::Write(const void* Buffer, size_t Count) {
  auto* p = static_cast<const uint8_t*>(Buffer);
  while (Count > 0) {
    // A new slice starts only when there is a byte to put in it. With 10 bytes left and a Count of
    // 25, 10 end this slice and 15 go into the next.
    if (!Slice || Used == Limit) StartNextSlice();
    size_t n = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(Count), Limit - Used));
    Slice->Write(p, n);
    Used += static_cast<int64_t>(n);
    p += n;
    Count -= n;
  }
}

void TSliceWriter::Finish() { CloseSlice(); }

// ---- one contiguous stream ----

void TContiguousWriter::BeginRecord(int32_t& SliceNo, int32_t& Offset) {
  // Leaves room for the 4-byte tag that opens the record.
  if (Used > MaxFileDataSize - 4) throw Exception("the file data is too large (2 GB or more)");
  SliceNo = 1;
  Offset = static_cast<int32_t>(Used);
}

void TContiguousWriter::Write(const void* Buffer, size_t Count) {
  if (static_cast<int64_t>(Count) > MaxFileDataSize - Used)
    throw Exception("the file data is too large (2 GB or more)");
  Out.Write(Buffer, Count);
  Used += static_cast<int64_t>(Count);
}

// ---- records ----

TFileDataItem WriteFileRecord(TStream& Source, const std::string& Name, TFileDataWriter& Writer,
                              int Level) {
  TFileDataItem location;
  Writer.BeginRecord(location.FirstSliceNo, location.SliceOffset);
  Writer.Write(CompressedFileTag, sizeof CompressedFileTag);

  TDeflater deflater(Level);
  z_stream& z = deflater.Z;
  std::vector<uint8_t> in(BufferSize), out(BufferSize);
  uLong adler = adler32(0, nullptr, 0);
  int64_t uncompressed = 0, compressed = 0;
  int flush = Z_NO_FLUSH;
  do {
    size_t n = Source.Read(in.data(), in.size());
    uncompressed += static_cast<int64_t>(n);
    if (uncompressed > MaxFileDataSize)
      throw Exception("source file \"" + Name + "\" is too large (2 GB or more)");
    adler = adler32(adler, in.data(), static_cast<uInt>(n));
    // Only a read of 0 bytes ends the input, so short reads do no harm and an empty source still
    // gets a complete stream.
    flush = n == 0 ? Z_FINISH : Z_NO_FLUSH;
    z.next_in = in.data();
    z.avail_in = static_cast<uInt>(n);
    do {
      z.next_out = out.data();
      z.avail_out = static_cast<uInt>(out.size());
      int rc = deflate(&z, flush);
      // A full output buffer may mean that more is waiting, hence the repeat. If nothing was,
      // deflate returns Z_BUF_ERROR, which is no failure, so only Z_STREAM_ERROR is tested.
      if (rc == Z_STREAM_ERROR) throw Exception("zlib: compression failed");
      size_t produced = out.size() - z.avail_out;
      compressed += static_cast<int64_t>(produced);
      if (compressed > MaxFileDataSize - 4)
        throw Exception("source file \"" + Name + "\" is too large (2 GB or more)");
      Writer.Write(out.data(), produced);
    } while (z.avail_out == 0);
  } while (flush != Z_FINISH);

  // Read after the last write, since writing may have moved on to a later slice.
  location.LastSliceNo = Writer.CurrentSliceNo();
  location.UncompressedSize = static_cast<int32_t>(uncompressed);
  location.CompressedSize = static_cast<int32_t>(compressed);
  location.DataChecksum = static_cast<uint32_t>(adler);
  return location;
}

}  // namespace cw
