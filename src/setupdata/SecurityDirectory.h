#pragma once
// The certificate table of a signed Windows program, found through the security directory of
// its headers (the one data directory that holds a file offset rather than an address). A
// signature hashes the whole file but the headers' checksum, this directory entry and the table
// itself; signing tools put the table at the end of the file, at an offset that is a multiple of
// 8, after everything the image carries behind its sections.
//
// Used by the loader, which is built without the C++ library: plain buffers only.
#include <cstddef>
#include <cstdint>

namespace cw {

// How much of a file's start the headers are looked for in; linkers write them far below that.
constexpr unsigned ImageHeadSize = 4096;

struct TSecurityDirectory {
  uint32_t EntryAt = 0;                    // file offset of the 8-byte entry; 0: the headers have none
  uint32_t TableOffset = 0, TableSize = 0;  // both 0 when the program is not signed
  bool Signed() const { return TableOffset != 0 || TableSize != 0; }
};

// Reads the entry from Head, the first HeadSize bytes of a file. False unless Head holds the
// headers of a 32- or 64-bit PE image.
bool ReadSecurityDirectory(const uint8_t* Head, size_t HeadSize, TSecurityDirectory& Directory);

// Whether a signed file of FileSize bytes ends with its certificate table: the table starts at
// a multiple of 8, holds at least one certificate's header (8 bytes) and reaches the file's end
// exactly, so nothing was appended after the signature.
bool TableEndsFile(const TSecurityDirectory& Directory, uint64_t FileSize);

}  // namespace cw
