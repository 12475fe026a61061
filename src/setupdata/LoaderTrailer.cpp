/*
 * Packs a tagged, CRC-guarded trailer of offsets and sizes, checks one on reading, and works out
 * where in a file it must end. FindLoaderTrailerEnd supplies the end position that
 * ReadLoaderTrailer compares with the recorded file size.
 */
#include "setupdata/LoaderTrailer.h"

#include <cstring>

#include "setupdata/Crc32.h"
#include "setupdata/SecurityDirectory.h"
#include "base/LittleEndian.h"

namespace cw {

namespace {

constexpr char LoaderTrailerTag[8] = {'c', 'w', 'l', 'o', 'a', 'd', '2', 0x1A};
// The CRC fills the last four bytes and covers all before it, tag included.
constexpr unsigned CRCAt = LoaderTrailerSize - 4;

// The fields after the tag, in file order; one list serves writing and reading.
template <typename TTrailer, typename F>
void ForEachField(TTrailer& T, F Field) {
  Field(8, T.ProgramOffset);
  Field(12, T.ProgramStoredSize);
  Field(16, T.ProgramSize);
  Field(20, T.ProgramCRC);
  Field(24, T.MessagesOffset);
  Field(28, T.SetupDataOffset);
  Field(32, T.FileDataOffset);
  Field(36, T.FileSize);
}

}  // namespace

void WriteLoaderTrailer(uint8_t (&Bytes)[LoaderTrailerSize], const TLoaderTrailer& Trailer) {
  std::memcpy(Bytes, LoaderTrailerTag, sizeof LoaderTrailerTag);
  ForEachField(Trailer, [&](unsigned At, uint32_t Value) { PutLE32(Bytes + At, Value); });
  PutLE32(Bytes + CRCAt, CRC32Of(Bytes, CRCAt));
}

bool ReadLoaderTrailer(const uint8_t (&Bytes)[LoaderTrailerSize], uint64_t TrailerEnd, TLoaderTrailer& Trailer) {
  if (std::memcmp(Bytes, LoaderTrailerTag, sizeof LoaderTrailerTag) != 0) return false;
  if (GetLE32(Bytes + CRCAt) != CRC32Of(Bytes, CRCAt)) return false;
  // Decoded into a local, so the caller's trailer stays unchanged when a check fails.
  TLoaderTrailer T;
  ForEachField(T, [&](unsigned At, uint32_t& Value) { Value = GetLE32(Bytes + At); });
  // Summed in 64 bits: 0xFFFFFFF0 plus 0x20 would wrap to 0x10 in 32 bits and pass the order
  // check.
  const uint64_t ProgramEnd = uint64_t(T.ProgramOffset) + T.ProgramStoredSize;
  const bool InOrder = T.ProgramOffset > 0 && T.ProgramStoredSize > 0 && T.ProgramSize > 0 &&
                       ProgramEnd <= T.MessagesOffset &&
                       T.MessagesOffset < T.SetupDataOffset && T.SetupDataOffset < T.FileDataOffset &&
                       uint64_t(T.FileDataOffset) + LoaderTrailerSize <= T.FileSize;
  if (T.FileSize != TrailerEnd || !InOrder) return false;
  Trailer = T;
  return true;
}

bool FindLoaderTrailerEnd(const uint8_t* Head, size_t HeadSize, uint64_t FileSize, uint64_t& TrailerEnd) {
  TSecurityDirectory Directory;
  if (!ReadSecurityDirectory(Head, HeadSize, Directory)) return false;
  if (!Directory.Signed()) {
    TrailerEnd = FileSize;
    return true;
  }
  if (!TableEndsFile(Directory, FileSize)) return false;
  // In a signed file the trailer ends where the table starts: with the table at 5000 in a file of
  // 7000 bytes, the end is 5000.
  TrailerEnd = Directory.TableOffset;
  return true;
}

}  // namespace cw
