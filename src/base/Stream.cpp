/*
 * Implements exact-length reading on top of the virtual Read, and two streams that supply it: one
 * over a byte vector, one over a C library file. Read may return less than asked, and zero means
 * the end; ReadBuffer turns that into an exception. Each stream has a single position shared by
 * reading, writing and seeking.
 */
#include "base/Stream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/Exceptions.h"

namespace cw {

void TStream::ReadBuffer(void* Buffer, size_t Count) {
  auto* p = static_cast<uint8_t*>(Buffer);
  // A short read is continued from where it stopped; a Count of zero returns without calling Read.
  while (Count > 0) {
    size_t n = Read(p, Count);
    if (n == 0) throw EInOutError("Read beyond end of file");
    p += n;
    Count -= n;
  }
}

size_t TMemoryStream::Read(void* Buffer, size_t Count) {
  // Seek may have put Pos past the end, where the subtraction below would wrap around.
  if (Pos >= Data.size()) return 0;
  size_t n = std::min(Count, Data.size() - Pos);
  std::memcpy(Buffer, Data.data() + Pos, n);
  Pos += n;
  return n;
}

void TMemoryStream::Write(const void* Buffer, size_t Count) {
  if (Count == 0) return;
  // Writing past the end fills the gap with zeros: with 4 bytes of data and Pos 10, writing 2
  // gives 12 bytes, of which 4 to 9 are zero.
  if (Pos + Count > Data.size()) Data.resize(Pos + Count);
  std::memcpy(Data.data() + Pos, Buffer, Count);
  Pos += Count;
}

int64_t TMemoryStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  int64_t base = Origin == TSeekOrigin::soBeginning ? 0
                 : Origin == TSeekOrigin::soCurrent ? static_cast<int64_t>(Pos)
                                                    : static_cast<int64_t>(Data.size());
  int64_t target = base + Offset;
  // Only a negative target is refused; one past the end is kept, and the data grows at the next
  // non-empty write.
  if (target < 0) throw EInOutError("Seek before start of stream");
  Pos = static_cast<size_t>(target);
  return target;
}

static const char* ModeString(TStdioFileStream::TMode Mode) {
  switch (Mode) {
    case TStdioFileStream::TMode::fmOpenRead: return "rb";
    // Empties an existing file, whereas "r+b" below requires the file to exist.
    case TStdioFileStream::TMode::fmCreate: return "w+b";
    case TStdioFileStream::TMode::fmOpenReadWrite: return "r+b";
  }
  return "rb";
}

TStdioFileStream::TStdioFileStream(const std::string& FileName, TMode Mode) : Name(FileName) {
  F = std::fopen(FileName.c_str(), ModeString(Mode));
  if (!F) throw EInOutError("Cannot open file \"" + FileName + "\". " + std::strerror(errno));
}

TStdioFileStream::~TStdioFileStream() {
  if (F) std::fclose(F);
}

size_t TStdioFileStream::Read(void* Buffer, size_t Count) {
  size_t n = std::fread(Buffer, 1, Count, F);
  // A short count without an error flag is just the end of the file and is left to the caller.
  if (n < Count && std::ferror(F)) throw EInOutError("Read error on \"" + Name + "\"");
  return n;
}

void TStdioFileStream::Write(const void* Buffer, size_t Count) {
  if (Count && std::fwrite(Buffer, 1, Count, F) != Count)
    throw EInOutError("Write error on \"" + Name + "\"");
}

int64_t TStdioFileStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  int whence = Origin == TSeekOrigin::soBeginning ? SEEK_SET
               : Origin == TSeekOrigin::soCurrent ? SEEK_CUR
                                                  : SEEK_END;
  if (fseeko(F, static_cast<off_t>(Offset), whence) != 0)
    throw EInOutError("Seek error on \"" + Name + "\"");
  return Position();
}

int64_t TStdioFileStream::Position() { return static_cast<int64_t>(ftello(F)); }

int64_t TStdioFileStream::Size() {
  // The position is put back afterwards, so asking for the size does not disturb reading.
  int64_t here = Position();
  fseeko(F, 0, SEEK_END);
  int64_t size = Position();
  fseeko(F, static_cast<off_t>(here), SEEK_SET);
  return size;
}

}  // namespace cw
