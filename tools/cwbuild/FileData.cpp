/*
 * Compresses source files and writes them as records, either into numbered slice files of limited
 * size or into one contiguous stream. WriteFileRecord makes a zlib record of one source, and
 * WriteSolidBlock packs many files into a single zstd frame. Both call the writer's BeginRecord to
 * learn where the record starts, then Write for the tag and the data, and return locations with
 * sizes and checksums for finding the files again. Slices also need a final Finish, which
 * completes the last one.
 */
#include "cwbuild/FileData.h"

#include <zlib.h>
#include <zstd.h>

#include <algorithm>

#include "base/Exceptions.h"
#include "base/LittleEndian.h"
#include "setupdata/FileDataCodec.h"

namespace cw {

// Stands at the start of every slice; its 8 bytes put the size field at offset 8, where CloseSlice
// seeks to.
const uint8_t SliceFileTag[8] = {'i', 'd', 's', 'k', 'a', '3', '2', 0x1A};

namespace {

constexpr size_t BufferSize = 65536;

// A deflate stream released on every exit path.
struct TDeflater {
  // Zeroed because deflateInit reads the allocator fields, and null there selects zlib's own
  // allocator.
  z_stream Z{};
  explicit TDeflater(int Level) {
    if (deflateInit(&Z, Level) != Z_OK) throw Exception("zlib: cannot start compression");
  }
  ~TDeflater() { deflateEnd(&Z); }
  // Copying is ruled out because two destructors would end the same stream.
  TDeflater(const TDeflater&) = delete;
  TDeflater& operator=(const TDeflater&) = delete;
};

}  // namespace

// Compares the size on disk with the bytes counted while writing. The file must be closed first,
// or data still in a buffer would make it look too short.
void CheckWrittenFile(const std::filesystem::path& File, int64_t Size) {
  std::error_code ec;
  auto actual = std::filesystem::file_size(File, ec);
  if (ec || static_cast<int64_t>(actual) != Size)
    throw Exception("writing \"" + File.string() + "\" failed (is the disk full?)");
}

// ---- slices ----

TSliceWriter::TSliceWriter(std::filesystem::path Dir, std::string BaseName, int64_t SliceSizeLimit)
    : Dir(std::move(Dir)), BaseName(std::move(BaseName)), Limit(SliceSizeLimit) {
  // The upper bound keeps offsets within a slice small enough for the int32_t that BeginRecord
  // returns.
  if (Limit < MinSliceSize || Limit > MaxFileDataSize)
    throw Exception("slice size " + std::to_string(Limit) + " is out of range (" +
                    std::to_string(MinSliceSize) + ".." + std::to_string(MaxFileDataSize) + ")");
}

TSliceWriter::~TSliceWriter() = default;

// "setup" and 2 give "setup-2.bin".
std::string TSliceWriter::SliceFileName(const std::string& BaseName, int32_t SliceNo) {
  return BaseName + "-" + std::to_string(SliceNo) + ".bin";
}

// The old slice must be closed before the new name is added, because CloseSlice takes the file to
// check from the end of Names.
void TSliceWriter::StartNextSlice() {
  CloseSlice();
  ++SliceNo;
  Names.push_back(SliceFileName(BaseName, SliceNo));
  Slice = std::make_unique<TStdioFileStream>((Dir / Names.back()).string(),
                                             TStdioFileStream::TMode::fmCreate);
  uint8_t header[SliceHeaderSize] = {};
  std::copy(std::begin(SliceFileTag), std::end(SliceFileTag), header);
  Slice->Write(header, sizeof header);  // the size is filled in when the slice is closed
  // Used includes the header, so offsets count from the start of the slice file.
  Used = SliceHeaderSize;
}

void TSliceWriter::CloseSlice() {
  // Nothing is open before the first slice or after Finish, so a call then does nothing.
  if (!Slice) return;
  uint8_t size[4];
  PutLE32(size, static_cast<uint32_t>(Used));
  Slice->Seek(8, TSeekOrigin::soBeginning);
  Slice->Write(size, sizeof size);
  // Releasing the stream closes the file, which the size check below depends on.
  Slice.reset();
  CheckWrittenFile(Dir / Names.back(), Used);
}

void TSliceWriter::BeginRecord(int32_t& SliceNoOut, int32_t& Offset) {
  // A record does not start in a slice with less than RecordStartRoom bytes left. The outputs are
  // set afterwards, since a new slice changes both the number and the offset.
  if (!Slice || Limit - Used < RecordStartRoom) StartNextSlice();
  SliceNoOut = SliceNo;
  Offset = static_cast<int32_t>(Used);
}

void TSliceWriter::Write(const void* Buffer, size_t Count) {
  auto* p = static_cast<const uint8_t*>(Buffer);
  while (Count > 0) {
    // A full slice is replaced only when more data arrives, so data ending exactly at the limit
    // leaves no empty slice behind.
    if (!Slice || Used == Limit) StartNextSlice();
    // Takes what still fits: with 30 bytes of room, a write of 100 puts 30 here and carries the
    // other 70 into the next slice.
    size_t n = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(Count), Limit - Used));
    Slice->Write(p, n);
    Used += static_cast<int64_t>(n);
    p += n;
    Count -= n;
  }
}

// Must be called after the last record; the destructor does not write the size into the last
// slice's header.
void TSliceWriter::Finish() { CloseSlice(); }

// ---- one contiguous stream ----

void TContiguousWriter::BeginRecord(int32_t& SliceNo, int32_t& Offset) {
  if (Used > MaxFileDataSize - 4) throw Exception("the file data is too large (2 GB or more)");
  // There is just one stream, so every record is in slice 1.
  SliceNo = 1;
  Offset = static_cast<int32_t>(Used);
}

void TContiguousWriter::Write(const void* Buffer, size_t Count) {
  // Comparing with the room left avoids a sum of Used and Count that could overflow.
  if (static_cast<int64_t>(Count) > MaxFileDataSize - Used)
    throw Exception("the file data is too large (2 GB or more)");
  Out.Write(Buffer, Count);
  Used += static_cast<int64_t>(Count);
}

// ---- records ----

TFileDataItem WriteFileRecord(TStream& Source, const std::string& Name, TFileDataWriter& Writer,
                              int Level) {
  TFileDataItem location;
  // Taken before the tag is written, so the location points at the tag and not at the compressed
  // data.
  Writer.BeginRecord(location.FirstSliceNo, location.SliceOffset);
  Writer.Write(ZlibRecordTag, CodecTagSize);

  TDeflater deflater(Level);
  z_stream& z = deflater.Z;
  std::vector<uint8_t> in(BufferSize), out(BufferSize);
  uLong adler = adler32(0, nullptr, 0);
  int64_t uncompressed = 0, compressed = 0;
  int flush = Z_NO_FLUSH;
  do {
    size_t n = Source.Read(in.data(), in.size());
    uncompressed += static_cast<int64_t>(n);
    // Checked on the 64-bit count, before it is narrowed to int32_t at the end.
    if (uncompressed > MaxFileDataSize)
      throw Exception("source file \"" + Name + "\" is too large (2 GB or more)");
    adler = adler32(adler, in.data(), static_cast<uInt>(n));
    // A read of 0 bytes means the end of the source. An empty source therefore still gets one pass
    // with Z_FINISH and yields a complete, empty stream.
    flush = n == 0 ? Z_FINISH : Z_NO_FLUSH;
    z.next_in = in.data();
    z.avail_in = static_cast<uInt>(n);
    // Repeats while the output buffer comes back full, as deflate may then hold more output for
    // the same input.
    do {
      z.next_out = out.data();
      z.avail_out = static_cast<uInt>(out.size());
      int rc = deflate(&z, flush);
      // Other codes are let through: Z_BUF_ERROR, for instance, only says that nothing was left to
      // do after a buffer that was filled exactly.
      if (rc == Z_STREAM_ERROR) throw Exception("zlib: compression failed");
      size_t produced = out.size() - z.avail_out;
      // Counts the deflate output alone, without the tag written before it.
      compressed += static_cast<int64_t>(produced);
      if (compressed > MaxFileDataSize - 4)
        throw Exception("source file \"" + Name + "\" is too large (2 GB or more)");
      Writer.Write(out.data(), produced);
    } while (z.avail_out == 0);
  } while (flush != Z_FINISH);

  // Read after the last write, because the data may have run on into later slices.
  location.LastSliceNo = Writer.CurrentSliceNo();
  location.UncompressedSize = static_cast<int32_t>(uncompressed);
  location.CompressedSize = static_cast<int32_t>(compressed);
  location.DataChecksum = static_cast<uint32_t>(adler);
  return location;
}

// ---- solid blocks ----

namespace {

// Level 19 with long-distance matching over a 128 MB window: the strongest setting whose
// compressor still splits its input into jobs for all cores. The jobs are cut at fixed sizes,
// so the frame does not depend on the number of workers (as long as there is one: with none
// the library compresses in one piece and differently).
constexpr int SolidLevel = 19;
constexpr size_t SolidJobSize = 32u << 20;

// A compression context released on every exit path.
struct TZstdCompressor {
  ZSTD_CCtx* C = ZSTD_createCCtx();
  TZstdCompressor(int Threads, uint64_t TotalSize) {
    if (!C) throw Exception("zstd: cannot start compression");
    ZSTD_CCtx_setParameter(C, ZSTD_c_compressionLevel, SolidLevel);
    ZSTD_CCtx_setParameter(C, ZSTD_c_windowLog, ZstdWindowLogMax);
    ZSTD_CCtx_setParameter(C, ZSTD_c_enableLongDistanceMatching, 1);
    ZSTD_CCtx_setParameter(C, ZSTD_c_checksumFlag, 0);  // each file has its Adler-32
    // Zero or fewer threads become one worker, which keeps the output the same as with many.
    ZSTD_CCtx_setParameter(C, ZSTD_c_nbWorkers, std::max(Threads, 1));
    ZSTD_CCtx_setParameter(C, ZSTD_c_jobSize, static_cast<int>(SolidJobSize));
    // The frame must receive exactly this many bytes; WriteSolidBlock compares the sum before it
    // ends the frame.
    ZSTD_CCtx_setPledgedSrcSize(C, TotalSize);
  }
  ~TZstdCompressor() { ZSTD_freeCCtx(C); }
  TZstdCompressor(const TZstdCompressor&) = delete;
  TZstdCompressor& operator=(const TZstdCompressor&) = delete;

  // Feeds In (empty with End to finish the frame), passing what comes out to Writer; returns
  // the compressed bytes written.
  int64_t Compress(const uint8_t* In, size_t Size, ZSTD_EndDirective Mode, TFileDataWriter& Writer,
                   std::vector<uint8_t>& Out) {
    ZSTD_inBuffer input{In, Size, 0};
    int64_t written = 0;
    // Each round empties the output buffer into Writer, so Out can be reused and may be smaller
    // than the result.
    for (;;) {
      ZSTD_outBuffer output{Out.data(), Out.size(), 0};
      const size_t left = ZSTD_compressStream2(C, &output, &input, Mode);
      if (ZSTD_isError(left)) throw Exception(std::string("zstd: compression failed: ") + ZSTD_getErrorName(left));
      Writer.Write(Out.data(), output.pos);
      written += static_cast<int64_t>(output.pos);
      // While feeding, it is enough that all input was taken, and the compressor may keep output
      // back. When ending, zstd must report 0 bytes left, or the frame would be cut short.
      const bool done = Mode == ZSTD_e_end ? left == 0 : input.pos == input.size;
      if (done) return written;
    }
  }
};

[[noreturn]] void RaiseTooLarge(const std::string& What) {
  throw Exception(What + " is too large (2 GB or more)");
}

}  // namespace

std::vector<TFileDataItem> WriteSolidBlock(const std::vector<std::filesystem::path>& Files,
                                           TFileDataWriter& Writer, int Threads) {
  // The sizes are added up in a first pass, because the total has to be promised before any data
  // is compressed.
  uint64_t total = 0;
  for (const auto& f : Files) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(f, ec);
    if (ec) throw Exception("cannot read \"" + f.string() + "\": " + ec.message());
    total += size;
  }

  TFileDataItem block;
  Writer.BeginRecord(block.FirstSliceNo, block.SliceOffset);
  Writer.Write(ZstdRecordTag, CodecTagSize);
  TZstdCompressor compressor(Threads, total);
  std::vector<uint8_t> in(1u << 20), out(ZSTD_CStreamOutSize());
  std::vector<TFileDataItem> locations;
  int64_t compressed = 0;
  uint64_t position = 0;
  for (const auto& f : Files) {
    TStdioFileStream source(f.string(), TStdioFileStream::TMode::fmOpenRead);
    TFileDataItem location;
    // Offsets count uncompressed bytes within the block: files of 100 and 50 bytes get 0 and 100.
    location.SolidOffset = position;
    // The checksum starts afresh for each file, although all of them share one frame.
    uLong adler = adler32(0, nullptr, 0);
    int64_t size = 0;
    for (;;) {
      const size_t n = source.Read(in.data(), in.size());
      if (n == 0) break;
      size += static_cast<int64_t>(n);
      if (size > MaxFileDataSize) RaiseTooLarge("source file \"" + f.string() + "\"");
      adler = adler32(adler, in.data(), static_cast<uInt>(n));
      compressed += compressor.Compress(in.data(), n, ZSTD_e_continue, Writer, out);
    }
    location.UncompressedSize = static_cast<int32_t>(size);
    location.DataChecksum = static_cast<uint32_t>(adler);
    position += static_cast<uint64_t>(size);
    locations.push_back(location);
  }
  // A file that changed while it was read no longer matches the size promised to the frame.
  if (position != total) throw Exception("a source file changed while it was compressed");
  // The frame's remaining output comes out here, so the compressed size is final only after this
  // call.
  compressed += compressor.Compress(nullptr, 0, ZSTD_e_end, Writer, out);
  if (compressed > MaxFileDataSize - static_cast<int64_t>(CodecTagSize)) RaiseTooLarge("a solid block");

  // Each file's share of the compressed bytes, in proportion to its size; the shares add up to
  // the block's size.
  int64_t shared = 0;
  for (size_t i = 0; i < locations.size(); ++i) {
    TFileDataItem& l = locations[i];
    // Shares are rounded down and the last file takes the rest. With 300 and 100 source bytes
    // packed into 101, the first gets 75 (from 75.75) and the last 26. If all files are empty, the
    // zero case avoids dividing by zero.
    const int64_t share = i + 1 == locations.size() ? compressed - shared
                          : total == 0              ? 0
                                       : static_cast<int64_t>(static_cast<long double>(compressed) * l.UncompressedSize / total);
    shared += share;
    // Every file gets the position of the whole block, since reading one means unpacking the frame
    // from its start; SolidOffset then tells the files apart.
    l.FirstSliceNo = block.FirstSliceNo;
    l.SliceOffset = block.SliceOffset;
    l.LastSliceNo = Writer.CurrentSliceNo();
    l.BlockCompressedSize = static_cast<int32_t>(compressed);
    l.CompressedSize = static_cast<int32_t>(share);
  }
  return locations;
}

}  // namespace cw
