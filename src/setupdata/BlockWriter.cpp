/*
 * Collects a block's data in memory, deflated or as given, and puts it into the file in one go
 * when the block is finished. Records and bitmaps pass through Write, which appends to the shared
 * buffer. Finish must be called once at the end, since the destructor only releases zlib's state
 * and a block dropped earlier leaves nothing in the file.
 */
#include "setupdata/BlockWriter.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "base/Exceptions.h"
#include "base/LittleEndian.h"
#include "setupdata/BlockReader.h"
#include "setupdata/Crc32.h"
#include "setupdata/ZlibSupport.h"

namespace cw {

namespace {

constexpr int32_t StoredMarker = -1;
constexpr size_t DeflateOutputStep = 65536;

// The reader takes sizes as signed 32-bit numbers and rejects negative ones, apart from the stored
// marker, so 2147483647 is the largest size let through.
uint32_t CheckedInt32Size(size_t Size, const char* What) {
  if (Size > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
    throw Exception(std::string(What) + " is too large for the setup data format");
  return static_cast<uint32_t>(Size);
}

}  // namespace

// The block's data area (the zlib stream, or the stored bytes) is collected in memory, since
// the header in front of it carries its size.
struct TBlockWriter::TState {
  TStream& File;
  bool Compress;
  bool Finished = false;
  std::vector<uint8_t> Data;
  z_stream Z;
  bool ZActive = false;

  TState(TStream& F, bool C) : File(F), Compress(C) {}
  void Deflate(const void* Buffer, size_t Count, int Flush);
  void WriteBlock();
};

void TBlockWriter::TState::Deflate(const void* Buffer, size_t Count, int Flush) {
  Z.next_in = static_cast<Bytef*>(const_cast<void*>(Buffer));
  Z.avail_in = static_cast<uInt>(Count);
  for (;;) {
    const size_t at = Data.size();
    Data.resize(at + DeflateOutputStep);
    // The pointer is taken anew each round because the resize may have moved the buffer.
    Z.next_out = Data.data() + at;
    Z.avail_out = static_cast<uInt>(DeflateOutputStep);
    const int result = deflate(&Z, Flush);
    // Cuts off the part of the step zlib left unused: with 100 bytes held and 65000 left over, the
    // size goes from 65636 to 636.
    Data.resize(Data.size() - Z.avail_out);
    if (result == Z_STREAM_END) return;
    // Z_BUF_ERROR only says that no progress was possible, as when the previous round filled its
    // step exactly and nothing was pending.
    if (result != Z_OK && result != Z_BUF_ERROR) RaiseZlibError(result);
    // Spare room after all input is taken means zlib has no more to hand out for now, while a full
    // step may hide pending output and needs another round. Under Z_FINISH only Z_STREAM_END ends
    // the loop.
    if (Flush != Z_FINISH && Z.avail_in == 0 && Z.avail_out != 0) return;
  }
}

void TBlockWriter::TState::WriteBlock() {
  const uint32_t size = CheckedInt32Size(Data.size(), "A block");
  uint8_t header[12];
  // For 5000 stored bytes the two fields are -1 and 5000, and chunks of 4096 and 904 bytes follow;
  // a compressed block has its size and 0.
  PutLE32(header + 4, Compress ? size : static_cast<uint32_t>(StoredMarker));
  PutLE32(header + 8, Compress ? 0 : size);
  PutLE32(header, CRC32Of(header + 4, 8));
  File.WriteBuffer(header, sizeof(header));

  for (size_t at = 0; at < Data.size(); at += BlockChunkSize) {
    const size_t n = std::min(BlockChunkSize, Data.size() - at);
    uint8_t crc[4];
    PutLE32(crc, CRC32Of(Data.data() + at, n));
    File.WriteBuffer(crc, sizeof(crc));
    File.WriteBuffer(Data.data() + at, n);
  }
}

TBlockWriter::TBlockWriter(TStream& File, bool Compress, int Level)
    : S(std::make_unique<TState>(File, Compress)) {
  if (!Compress) return;
  PrepareZStream(S->Z);
  const int result = deflateInit(&S->Z, Level);
  if (result != Z_OK) throw EZlibInternalError(result);
  S->ZActive = true;
}

TBlockWriter::~TBlockWriter() {
  if (S->ZActive) deflateEnd(&S->Z);
}

void TBlockWriter::Write(const void* Buffer, size_t Count) {
  if (S->Finished) throw Exception("Write to a finished block");
  if (Count == 0) return;
  if (S->Compress) {
    // zlib counts input in 32-bit units; feed very large buffers in parts.
    const auto* p = static_cast<const uint8_t*>(Buffer);
    while (Count > 0) {
      const size_t n = std::min<size_t>(Count, 1u << 30);
      S->Deflate(p, n, Z_NO_FLUSH);
      p += n;
      Count -= n;
    }
  } else {
    const auto* p = static_cast<const uint8_t*>(Buffer);
    S->Data.insert(S->Data.end(), p, p + Count);
  }
}

void TBlockWriter::Finish() {
  if (S->Finished) throw Exception("Block finished twice");
  // Set before the work, so that a Finish that fails part way cannot be repeated or followed by
  // more data.
  S->Finished = true;
  if (S->Compress) S->Deflate(nullptr, 0, Z_FINISH);
  S->WriteBlock();
}

namespace {

void WriteLength(TBlockWriter& Writer, size_t Length, const char* What) {
  uint8_t bytes[4];
  PutLE32(bytes, CheckedInt32Size(Length, What));
  Writer.Write(bytes, sizeof(bytes));
}

}  // namespace

// The order must match ReadRecord: the strings in layout order, each behind its 4-byte length,
// then the fixed part.
void WriteRecord(TBlockWriter& Writer, const TRecordLayout& Layout, const void* Record) {
  void* rec = const_cast<void*>(Record);  // Address() is shared with reading; nothing is written
  for (const TStringField& field : Layout.Strings) {
    const std::string& s = *field.Address(rec);
    WriteLength(Writer, s.size(), field.Name);
    Writer.Write(s.data(), s.size());
  }
  if (Layout.FixedSize == 0) return;  // a record of strings only
  std::vector<uint8_t> fixed(Layout.FixedSize);
  EncodeFixedPart(Layout, Record, fixed.data());
  Writer.Write(fixed.data(), fixed.size());
}

void WriteBitmap(TBlockWriter& Writer, const std::vector<uint8_t>& BitmapFile) {
  WriteLength(Writer, BitmapFile.size(), "A bitmap");
  Writer.Write(BitmapFile.data(), BitmapFile.size());
}

}  // namespace cw
