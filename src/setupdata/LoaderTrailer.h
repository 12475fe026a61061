#pragma once
// The trailer that ends a single-file setup: the loader program, then setup.exe as a zlib
// stream, the messages data, the setup data and the file data, then these 44 bytes. The loader
// reads them from the end of its own file to find setup.exe and the three offsets it hands over
// with "/SL3". A signed single file has its certificate table after the trailer; the loader
// finds the trailer's end through the program's security directory then (SecurityDirectory.h),
// and the signature's hash covers everything before the table, the trailer included.
//
//   offset  size  field
//   0       8     LoaderTrailerTag: "cwload2" followed by 0x1A
//   8       4     ProgramOffset      where setup.exe's zlib stream starts
//   12      4     ProgramStoredSize  the stream's size in bytes
//   16      4     ProgramSize        setup.exe's size in bytes
//   20      4     ProgramCRC         CRC-32 of setup.exe
//   24      4     MessagesOffset
//   28      4     SetupDataOffset
//   32      4     FileDataOffset
//   36      4     FileSize           where the trailer ends: the size of the file, or of a
//                                    signed file up to its certificate table
//   40      4     TrailerCRC         CRC-32 of bytes 0..39
//
// All numbers are unsigned little-endian; the file stays below 2 GB, as setup.exe reads the
// offsets as signed 32-bit numbers.
#include <cstddef>
#include <cstdint>

namespace cw {

constexpr unsigned LoaderTrailerSize = 44;

struct TLoaderTrailer {
  uint32_t ProgramOffset = 0, ProgramStoredSize = 0, ProgramSize = 0, ProgramCRC = 0;
  uint32_t MessagesOffset = 0, SetupDataOffset = 0, FileDataOffset = 0;
  uint32_t FileSize = 0;
};

void WriteLoaderTrailer(uint8_t (&Bytes)[LoaderTrailerSize], const TLoaderTrailer& Trailer);

// False unless Bytes (the 44 bytes that end at TrailerEnd) are a trailer whose tag and CRC are
// right, whose FileSize is TrailerEnd and whose parts lie in order inside the file: the loader
// program, setup.exe, the messages, the setup data, the file data.
bool ReadLoaderTrailer(const uint8_t (&Bytes)[LoaderTrailerSize], uint64_t TrailerEnd, TLoaderTrailer& Trailer);

// Where the trailer of a file of FileSize bytes, whose first HeadSize bytes are Head, ends: at
// the file's end, or where the certificate table of a signed file starts. False when Head holds
// no program's headers, or the file is signed but its table does not end it (bytes appended
// after the signature, a table outside the file).
bool FindLoaderTrailerEnd(const uint8_t* Head, size_t HeadSize, uint64_t FileSize, uint64_t& TrailerEnd);

}  // namespace cw
