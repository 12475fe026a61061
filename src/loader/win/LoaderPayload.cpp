#include "loader/win/LoaderPayload.h"

#include "setupdata/Crc32.h"

namespace cw {

bool TLoaderPayload::ReadAt(DWORD Offset, void* Buffer, DWORD Size, DWORD& Error) {
  DWORD Done = 0;
  if (SetFilePointer(File.Get(), static_cast<LONG>(Offset), nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER ||
      !ReadFile(File.Get(), Buffer, Size, &Done, nullptr)) {
    Error = GetLastError();
    return false;
  }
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
  uint8_t Bytes[LoaderTrailerSize];
  if (!ReadAt(Size - LoaderTrailerSize, Bytes, LoaderTrailerSize, Error)) return TPayloadResult::ReadFailed;
  return ReadLoaderTrailer(Bytes, Size, Info) ? TPayloadResult::Done : TPayloadResult::Damaged;
}

TPayloadResult TLoaderPayload::WriteProgram(const char* Dest, DWORD& Error) {
  TFileHandle Out(CreateFileA(Dest, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!Out) {
    Error = GetLastError();
    return TPayloadResult::WriteFailed;
  }
  static BYTE Buffer[65536];
  uint32_t CRC = 0xFFFFFFFF;
  for (DWORD Offset = 0; Offset < Info.ProgramSize;) {
    const DWORD Size = Info.ProgramSize - Offset < sizeof Buffer ? Info.ProgramSize - Offset : sizeof Buffer;
    if (!ReadAt(Info.ProgramOffset + Offset, Buffer, Size, Error)) return TPayloadResult::ReadFailed;
    CRC = CRC32Continue(CRC, Buffer, Size);
    DWORD Written = 0;
    if (!WriteFile(Out.Get(), Buffer, Size, &Written, nullptr) || Written != Size) {
      Error = GetLastError();
      return TPayloadResult::WriteFailed;
    }
    Offset += Size;
  }
  if (~CRC != Info.ProgramCRC) return TPayloadResult::Damaged;
  if (!CloseHandle(Out.Release())) {
    Error = GetLastError();
    return TPayloadResult::WriteFailed;
  }
  return TPayloadResult::Done;
}

}  // namespace cw
