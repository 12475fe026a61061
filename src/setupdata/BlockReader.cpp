#include "setupdata/BlockReader.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "base/Exceptions.h"
#include "base/LittleEndian.h"
#include "setupdata/Crc32.h"
#include "setupdata/ZlibSupport.h"

namespace cw {

namespace {

constexpr size_t BlockHeaderSize = 12;
constexpr size_t ChunkCRCSize = 4;
constexpr int32_t StoredMarker = -1;

// Strings and bitmaps longer than this are read in pieces, so that a corrupt length can only
// make the reader allocate as much as the block really holds.
constexpr size_t BulkPieceSize = 65536;
constexpr size_t BitmapPieceSize = 8192;

}  // namespace

struct TBlockReader::TState {
  explicit TState(TStream& F) : File(F) {}

  TStream& File;
  int64_t FileSize = 0;
  int64_t BytesLeftToLoad = 0;
  bool Compressed = false;
  bool StreamEnded = false;
  bool NoMoreInput = false;

  uint8_t Input[BlockChunkSize];
  const uint8_t* InputNext = Input;
  size_t InputLeft = 0;

  uint8_t Window[BlockChunkSize];
  size_t ReadPos = 0;  // next byte to deliver
  size_t Filled = 0;   // bytes produced into the window

  z_stream Z;
  bool ZActive = false;

  void ReadHeader();
  void LoadChunk();
  size_t Produce(uint8_t* Dest, size_t Space);
  size_t Inflate(uint8_t* Dest, size_t Space);
  size_t CopyStored(uint8_t* Dest, size_t Space);
  void SkipUnreadChunks() noexcept;
};

void TBlockReader::TState::ReadHeader() {
  FileSize = File.Size();
  if (File.Position() + static_cast<int64_t>(BlockHeaderSize) > FileSize) throw EZlibDataError();
  uint8_t header[BlockHeaderSize];
  File.ReadBuffer(header, sizeof(header));
  if (CRC32Of(header + 4, 8) != GetLE32(header)) throw EZlibDataError();

  const int32_t compressedSize = GetLE32Signed(header + 4);
  const int32_t storedSize = GetLE32Signed(header + 8);
  Compressed = compressedSize != StoredMarker;
  BytesLeftToLoad = Compressed ? compressedSize : storedSize;
  // A negative size other than the stored marker cannot describe any data.
  if (BytesLeftToLoad < 0) throw EZlibDataError();

  if (Compressed) {
    PrepareZStream(Z);
    const int result = inflateInit(&Z);
    if (result != Z_OK) throw EZlibInternalError(result);
    ZActive = true;
  }
}

void TBlockReader::TState::LoadChunk() {
  if (BytesLeftToLoad == 0) {
    NoMoreInput = true;
    return;
  }
  const size_t n = static_cast<size_t>(std::min<int64_t>(BytesLeftToLoad, BlockChunkSize));
  if (File.Position() + static_cast<int64_t>(ChunkCRCSize + n) > FileSize) throw EZlibDataError();
  uint8_t crc[ChunkCRCSize];
  File.ReadBuffer(crc, sizeof(crc));
  File.ReadBuffer(Input, n);
  BytesLeftToLoad -= static_cast<int64_t>(n);
  if (CRC32Of(Input, n) != GetLE32(crc)) throw EZlibDataError();
  InputNext = Input;
  InputLeft = n;
}

// Produces up to Space bytes of the block's data into Dest, loading the next chunk first when
// the current one is used up. May produce nothing (zlib consumed input only); raises at the end
// of the data and on any fault.
size_t TBlockReader::TState::Produce(uint8_t* Dest, size_t Space) {
  if (StreamEnded) throw EZlibDataError();  // asked for more than the block holds
  if (InputLeft == 0 && !NoMoreInput) LoadChunk();
  return Compressed ? Inflate(Dest, Space) : CopyStored(Dest, Space);
}

size_t TBlockReader::TState::Inflate(uint8_t* Dest, size_t Space) {
  Z.next_in = const_cast<Bytef*>(InputNext);
  Z.avail_in = static_cast<uInt>(InputLeft);
  Z.next_out = Dest;
  Z.avail_out = static_cast<uInt>(std::min<size_t>(Space, 1u << 30));
  const uInt offered = Z.avail_out;
  const int result = inflate(&Z, NoMoreInput ? Z_FINISH : Z_NO_FLUSH);
  InputNext = Z.next_in;
  InputLeft = Z.avail_in;
  if (result == Z_STREAM_END)
    StreamEnded = true;
  else if (result != Z_OK)
    RaiseZlibError(result);  // a stream cut short ends here with Z_BUF_ERROR
  return offered - Z.avail_out;
}

size_t TBlockReader::TState::CopyStored(uint8_t* Dest, size_t Space) {
  const size_t n = std::min(Space, InputLeft);
  if (n == 0) throw EZlibDataError();  // the stored data is exhausted
  std::memcpy(Dest, InputNext, n);
  InputNext += n;
  InputLeft -= n;
  return n;
}

// Chunks that were never needed (typically the last one, holding only the end of the zlib
// stream) are stepped over, so that the file is left right after this block and the next
// block is read from its own header.
void TBlockReader::TState::SkipUnreadChunks() noexcept {
  if (BytesLeftToLoad <= 0) return;
  const int64_t chunks = (BytesLeftToLoad + BlockChunkSize - 1) / BlockChunkSize;
  try {
    File.Seek(BytesLeftToLoad + chunks * static_cast<int64_t>(ChunkCRCSize), TSeekOrigin::soCurrent);
  } catch (...) {
    // Leaving the position as it is: the next block header then fails its own checks.
  }
}

TBlockReader::TBlockReader(TStream& File) : S(std::make_unique<TState>(File)) {
  try {
    S->ReadHeader();
  } catch (...) {
    if (S->ZActive) inflateEnd(&S->Z);
    throw;
  }
}

TBlockReader::~TBlockReader() {
  S->SkipUnreadChunks();
  if (S->ZActive) inflateEnd(&S->Z);
}

// Small reads are served from the output window. Once the window is used up, a read of at
// least a window's worth is produced straight into the caller's buffer, which saves a copy and
// lets zlib work on large spans; chunks are still loaded only when output is wanted.
void TBlockReader::Read(void* Buffer, size_t Count) {
  auto* out = static_cast<uint8_t*>(Buffer);
  TState& s = *S;
  while (Count > 0) {
    if (s.ReadPos == s.Filled) {
      s.ReadPos = s.Filled = 0;
      if (Count >= BlockChunkSize) {
        const size_t n = s.Produce(out, Count);
        out += n;
        Count -= n;
        continue;
      }
      s.Filled = s.Produce(s.Window, BlockChunkSize);
    }
    const size_t n = std::min(Count, s.Filled - s.ReadPos);
    std::memcpy(out, s.Window + s.ReadPos, n);
    s.ReadPos += n;
    out += n;
    Count -= n;
  }
}

namespace {

int32_t ReadLength(TBlockReader& Reader) {
  uint8_t bytes[4];
  Reader.Read(bytes, sizeof(bytes));
  const int32_t length = GetLE32Signed(bytes);
  if (length < 0) throw EZlibDataError();
  return length;
}

// Appends Length bytes to Bytes, growing it only as the data arrives.
template <typename TBytes>
void ReadBytesInPieces(TBlockReader& Reader, TBytes& Bytes, size_t Length, size_t PieceSize) {
  while (Length > 0) {
    const size_t n = std::min(Length, PieceSize);
    const size_t at = Bytes.size();
    Bytes.resize(at + n);
    Reader.Read(Bytes.data() + at, n);
    Length -= n;
  }
}

void ReadString(TBlockReader& Reader, std::string& S) {
  const size_t length = static_cast<size_t>(ReadLength(Reader));
  S.clear();
  ReadBytesInPieces(Reader, S, length, BulkPieceSize);
}

}  // namespace

void ReadRecord(TBlockReader& Reader, const TRecordLayout& Layout, void* Record) {
  for (const TStringField& field : Layout.Strings) ReadString(Reader, *field.Address(Record));
  uint8_t fixed[256];
  static_assert(sizeof(fixed) >= 137, "room for the largest fixed part (TInstallHeader)");
  if (Layout.FixedSize > sizeof(fixed)) throw Exception("Record layout too large: " + std::string(Layout.Name));
  Reader.Read(fixed, Layout.FixedSize);
  DecodeFixedPart(Layout, Record, fixed);
}

std::vector<uint8_t> ReadBitmap(TBlockReader& Reader) {
  const size_t length = static_cast<size_t>(ReadLength(Reader));
  std::vector<uint8_t> bitmap;
  ReadBytesInPieces(Reader, bitmap, length, BitmapPieceSize);
  return bitmap;
}

}  // namespace cw
