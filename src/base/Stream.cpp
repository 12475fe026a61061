/*
 * Implements reading, writing and seeking over a byte vector and over a C library file, behind one
 * interface. Read may deliver less than asked; ReadBuffer builds on it and turns an early end into
 * an exception. Each stream has a single position shared by reads and writes, so either one moves
 * the place where the other continues. Failed opens, reads, writes and seeks are reported as
 * EInOutError.
 */
#include "base/Stream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/Exceptions.h"

namespace cw {

// Repeats Read until Count is used up, since one call may return only part. When it throws, the
// bytes already read stay in Buffer and the position has moved.
void TStream::ReadBuffer(void* Buffer, size_t Count) {
  auto* p = static_cast<uint8_t*>(Buffer);
  while (Count > 0) {
    size_t n = Read(p, Count);
    if (n == 0) throw EInOutError("Read beyond end of file");
    p += n;
    Count -= n;
  }
}

size_t TMemoryStream::Read(void* Buffer, size_t Count) {
  // Seek may leave Pos beyond the end; this test also keeps the subtraction below from wrapping
  // around.
  if (Pos >= Data.size()) return 0;
  size_t n = std::min(Count, Data.size() - Pos);
  std::memcpy(Buffer, Data.data() + Pos, n);
  Pos += n;
  return n;
}

void TMemoryStream::Write(const void* Buffer, size_t Count) {
  // Without this return, an empty write beyond the end would still enlarge Data.
  if (Count == 0) return;
  // Fills any gap with zeros: with 4 bytes of data and Pos 10, writing 2 bytes gives 12, of which
  // bytes 4 to 9 are zero.
  if (Pos + Count > Data.size()) Data.resize(Pos + Count);
  std::memcpy(Data.data() + Pos, Buffer, Count);
  Pos += Count;
}

void TStream::Truncate() { throw EInOutError("This stream cannot be shortened"); }

int64_t TMemoryStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  int64_t base = Origin == TSeekOrigin::soBeginning ? 0
                 : Origin == TSeekOrigin::soCurrent ? static_cast<int64_t>(Pos)
                                                    : static_cast<int64_t>(Data.size());
  int64_t target = base + Offset;
  // Only a negative target is refused; one beyond the end is accepted and changes nothing until a
  // write.
  if (target < 0) throw EInOutError("Seek before start of stream");
  Pos = static_cast<size_t>(target);
  return target;
}

static const char* ModeString(TStdioFileStream::TMode Mode) {
  switch (Mode) {
    case TStdioFileStream::TMode::fmOpenRead: return "rb";
    // "w+b" empties an existing file, while "r+b" keeps the contents and fails if the file does
    // not exist.
    case TStdioFileStream::TMode::fmCreate: return "w+b";
    case TStdioFileStream::TMode::fmOpenReadWrite: return "r+b";
  }
  return "rb";
}

#ifdef _WIN32
// UTF-16 of UTF-8 text (malformed bytes stand for themselves), for the wide file functions.
static std::wstring WideOfUtf8(const std::string& Text) {
  std::wstring wide;
  for (size_t i = 0; i < Text.size();) {
    const auto b = static_cast<uint8_t>(Text[i]);
    const size_t extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    // The shift leaves just the payload bits of the lead byte: for 0xE2 extra is 2, the mask 0x0F,
    // and cp starts as 2.
    uint32_t cp = extra ? b & (0x3F >> extra) : b;
    size_t k = 1;
    for (; k <= extra && i + k < Text.size() && (static_cast<uint8_t>(Text[i + k]) & 0xC0) == 0x80; ++k)
      cp = cp << 6 | (static_cast<uint8_t>(Text[i + k]) & 0x3F);
    // A broken sequence uses up one byte only, so the bytes after it are decoded afresh.
    if (k != extra + 1) cp = b, k = 1;
    if (cp >= 0x10000) {
      // Splits into a surrogate pair: U+1F600 leaves 0xF600, which gives D83D and DE00.
      wide += static_cast<wchar_t>(0xD800 + ((cp - 0x10000) >> 10));
      wide += static_cast<wchar_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      wide += static_cast<wchar_t>(cp);
    }
    i += k;
  }
  return wide;
}
#endif

// On Windows the name is UTF-8, as std::filesystem writes paths there; the C library's narrow
// fopen would take it for the ANSI code page, which cannot hold every name.
static std::FILE* OpenFile(const std::string& FileName, const char* Mode) {
#ifdef _WIN32
  return _wfopen(WideOfUtf8(FileName).c_str(), WideOfUtf8(Mode).c_str());
#else
  return std::fopen(FileName.c_str(), Mode);
#endif
}

TStdioFileStream::TStdioFileStream(const std::string& FileName, TMode Mode) : Name(FileName) {
  F = OpenFile(FileName, ModeString(Mode));
  if (!F) throw EInOutError("Cannot open file \"" + FileName + "\". " + std::strerror(errno));
}

TStdioFileStream::~TStdioFileStream() {
  if (F) std::fclose(F);
}

size_t TStdioFileStream::Read(void* Buffer, size_t Count) {
  size_t n = std::fread(Buffer, 1, Count, F);
  // A short count without an error flag is simply the end of the file.
  if (n < Count && std::ferror(F)) throw EInOutError("Read error on \"" + Name + "\"");
  return n;
}

// In the two modes that also read, the C library requires a Seek between a read that stopped
// before the end and a following write.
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

// Measures by moving to the end, then restores the position, so the caller's next read or write is
// unaffected.
int64_t TStdioFileStream::Size() {
  int64_t here = Position();
  fseeko(F, 0, SEEK_END);
  int64_t size = Position();
  fseeko(F, static_cast<off_t>(here), SEEK_SET);
  return size;
}

}  // namespace cw
