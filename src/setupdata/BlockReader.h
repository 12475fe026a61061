#pragma once
// Compressed blocks: a 12-byte header (header CRC, compressed size or -1, stored size) followed
// by the data in 4096-byte chunks, each preceded by its CRC-32. The data is one zlib stream, or
// stored as it is when the compressed size is -1.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/Stream.h"
#include "setupdata/SetupRecords.h"

namespace cw {

constexpr size_t BlockChunkSize = 4096;

class TBlockReader {
public:
  // File is positioned at the first byte of a block header; it is not owned.
  explicit TBlockReader(TStream& File);
  // Steps over the chunks that were never loaded, so the file is left right after the block
  // and the next block can be read from there. Does not close the file.
  ~TBlockReader();
  TBlockReader(const TBlockReader&) = delete;
  TBlockReader& operator=(const TBlockReader&) = delete;

  // Delivers exactly Count bytes of the block's data or raises EZlibDataError /
  // EZlibInternalError.
  void Read(void* Buffer, size_t Count);

private:
  struct TState;
  std::unique_ptr<TState> S;
};

// Reads a record by its layout: its strings (length-prefixed), then its fixed part.
void ReadRecord(TBlockReader& Reader, const TRecordLayout& Layout, void* Record);
template <typename T> void ReadRecord(TBlockReader& Reader, T& Record) {
  ReadRecord(Reader, LayoutOf<T>(), &Record);
}
// Reads a length-prefixed bitmap: the bytes of a complete bitmap file (empty when length 0).
std::vector<uint8_t> ReadBitmap(TBlockReader& Reader);

}  // namespace cw
