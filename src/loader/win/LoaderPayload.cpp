#include "loader/win/LoaderPayload.h"

#include <zlib.h>

#include "setupdata/Crc32.h"
#include "setupdata/SecurityDirectory.h"

namespace cw {

bool TLoaderPayload::ReadAt(DWORD Offset, void* Buffer, DWORD Size, DWORD& Error) {
  DWORD Done = 0;
  if (SetFilePointer(File.Get(), static_cast<LONG>(Offset), nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER ||
      !ReadFile(File.Get(), Buffer, Size, &Done, nullptr)) {
    Error = GetLastError();
    return false;
  }
  // A read that meets the end of the file succeeds with fewer bytes and sets no error code, so one
  // is put in place for that case.
  Error = ERROR_HANDLE_EOF;
  return Done == Size;
}

TPayloadResult TLoaderPayload::Open(const char* Path, DWORD& Error) {
  File.Reset(CreateFileA(Path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!File) {
    Error = GetLastError();
    return TPayloadResult::ReadFailed;
  }
  DWORD High = 0;
  const DWORD Size = GetFileSize(File.Get(), &High);
  if (Size == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) {
    Error = GetLastError();
    return TPayloadResult::ReadFailed;
  }
  if (High != 0 || Size < LoaderTrailerSize) return TPayloadResult::Damaged;
  // The headers say whether a certificate table follows the trailer.
  static uint8_t Head[ImageHeadSize];
  const DWORD HeadSize = Size < sizeof Head ? Size : sizeof Head;
  if (!ReadAt(0, Head, HeadSize, Error)) return TPayloadResult::ReadFailed;
  uint64_t TrailerEnd = 0;
  if (!FindLoaderTrailerEnd(Head, HeadSize, Size, TrailerEnd) || TrailerEnd < LoaderTrailerSize)
    return TPayloadResult::Damaged;
  uint8_t Bytes[LoaderTrailerSize];
  if (!ReadAt(static_cast<DWORD>(TrailerEnd - LoaderTrailerSize), Bytes, LoaderTrailerSize, Error))
    return TPayloadResult::ReadFailed;
  return ReadLoaderTrailer(Bytes, TrailerEnd, Info) ? TPayloadResult::Done : TPayloadResult::Damaged;
}

namespace {

// The zlib state of one inflation, ended on every way out.
struct TInflater {
  z_stream Stream{};
  bool Started = false;
  ~TInflater() {
    if (Started) inflateEnd(&Stream);
  }
};

bool WriteAll(HANDLE File, const BYTE* Data, DWORD Size, DWORD& Error) {
  DWORD Written = 0;
  if (WriteFile(File, Data, Size, &Written, nullptr) && Written == Size) return true;
  Error = GetLastError();
  return false;
}

}  // namespace

TPayloadResult TLoaderPayload::WriteProgram(const char* Dest, DWORD& Error) {
  TFileHandle Out(CreateFileA(Dest, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!Out) {
    Error = GetLastError();
    return TPayloadResult::WriteFailed;
  }
  static BYTE Input[65536], Output[65536];
  TInflater Inflater;
  z_stream& Z = Inflater.Stream;
  if (inflateInit(&Z) != Z_OK) return TPayloadResult::Damaged;
  Inflater.Started = true;
  uint32_t CRC = 0xFFFFFFFF;
  uint64_t Produced = 0;
  DWORD Offset = 0;
  int Result = Z_OK;
  while (Result != Z_STREAM_END) {
    // Input is refilled only when used up, as one block can fill Output several times. A stored
    // size of 150000 is read as 65536, 65536 and 18928 bytes.
    if (Z.avail_in == 0) {
      if (Offset == Info.ProgramStoredSize) return TPayloadResult::Damaged;  // the stream is cut short
      const DWORD Left = Info.ProgramStoredSize - Offset;
      const DWORD Size = Left < sizeof Input ? Left : sizeof Input;
      if (!ReadAt(Info.ProgramOffset + Offset, Input, Size, Error)) return TPayloadResult::ReadFailed;
      Offset += Size;
      Z.next_in = Input;
      Z.avail_in = Size;
    }
    Z.next_out = Output;
    Z.avail_out = sizeof Output;
    Result = inflate(&Z, Z_NO_FLUSH);
    if (Result != Z_OK && Result != Z_STREAM_END) return TPayloadResult::Damaged;
    const DWORD Size = static_cast<DWORD>(sizeof Output - Z.avail_out);
    Produced += Size;
    // Tested before the write, so a broken stream cannot put more than ProgramSize bytes on the
    // disk.
    if (Produced > Info.ProgramSize) return TPayloadResult::Damaged;
    CRC = CRC32Continue(CRC, Output, Size);
    if (!WriteAll(Out.Get(), Output, Size, Error)) return TPayloadResult::WriteFailed;
  }
  if (Produced != Info.ProgramSize || ~CRC != Info.ProgramCRC) return TPayloadResult::Damaged;
  // Closed by hand to see a failure that shows only on closing; Release gives up the handle so
  // that it is not closed twice.
  if (!CloseHandle(Out.Release())) {
    Error = GetLastError();
    return TPayloadResult::WriteFailed;
  }
  return TPayloadResult::Done;
}

}  // namespace cw
