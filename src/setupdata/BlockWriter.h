#pragma once
// Writes compressed blocks in the format TBlockReader reads (used by cwbuild and by tests).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Stream.h"
#include "setupdata/SetupRecords.h"

namespace cw {

class TBlockWriter {
public:
  // Compress: a zlib stream (window bits 15); otherwise the data is stored (size -1).
  TBlockWriter(TStream& File, bool Compress, int Level = 9);
  ~TBlockWriter();
  TBlockWriter(const TBlockWriter&) = delete;
  TBlockWriter& operator=(const TBlockWriter&) = delete;

  void Write(const void* Buffer, size_t Count);
  // Writes the whole block (header, CRC-guarded chunks) at the file's position.
  void Finish();

private:
  struct TState;
  std::unique_ptr<TState> S;
};

void WriteRecord(TBlockWriter& Writer, const TRecordLayout& Layout, const void* Record);
template <typename T> void WriteRecord(TBlockWriter& Writer, const T& Record) {
  WriteRecord(Writer, LayoutOf<T>(), &Record);
}
void WriteBitmap(TBlockWriter& Writer, const std::vector<uint8_t>& BitmapFile);

}  // namespace cw
