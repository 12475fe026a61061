/*
 * Wraps a Win32 file handle as a stream and turns failed system calls into EInOutError with the
 * system's own text. The constructor opens the file, reads and writes move the handle's own
 * position, and the destructor closes it. Failures pass through Fail to RaiseLastError, which
 * reads the thread's last error, so no other system call may come between the failing one and
 * Fail.
 */
#include "common/win/Win32File.h"

#include "base/Exceptions.h"

namespace cw {

std::string Win32ErrorText(DWORD Code) {
  char* text = nullptr;
  // The system allocates the buffer, hence the LocalFree after copying. Inserts are ignored
  // because no arguments are passed for them. If code 99999 has no text, the result is "System
  // error 99999".
  DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                               FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, Code, 0, reinterpret_cast<LPSTR>(&text), 0, nullptr);
  std::string s = n && text ? std::string(text, n) : "System error " + std::to_string(Code);
  if (text) LocalFree(text);
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ' || s.back() == '.')) s.pop_back();
  return s;
}

void RaiseWin32Error(DWORD Code) { throw EInOutError(Win32ErrorText(Code)); }

void RaiseLastError() { RaiseWin32Error(GetLastError()); }

TWin32FileStream::TWin32FileStream(const std::string& FileName, TMode Mode) : Name(FileName) {
  DWORD access = GENERIC_READ, share = FILE_SHARE_READ, disposition = OPEN_EXISTING;
  switch (Mode) {
    case TMode::fmOpenReadDenyWrite: break;
    case TMode::fmCreateExclusive:
      access = GENERIC_READ | GENERIC_WRITE; share = 0; disposition = CREATE_ALWAYS; break;
    case TMode::fmOpenReadWrite:
      access = GENERIC_READ | GENERIC_WRITE; share = 0; break;
  }
  H = CreateFileA(FileName.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (H == INVALID_HANDLE_VALUE) Fail("open");
}

TWin32FileStream::~TWin32FileStream() {
  if (H != INVALID_HANDLE_VALUE) CloseHandle(H);
}

void TWin32FileStream::Fail(const char* What) { RaiseLastError(); }

size_t TWin32FileStream::Read(void* Buffer, size_t Count) {
  DWORD done = 0;
  if (!ReadFile(H, Buffer, static_cast<DWORD>(Count), &done, nullptr)) Fail("read");
  return done;
}

void TWin32FileStream::Write(const void* Buffer, size_t Count) {
  DWORD done = 0;
  if (!WriteFile(H, Buffer, static_cast<DWORD>(Count), &done, nullptr)) Fail("write");
  // WriteFile can succeed with fewer bytes written; it then leaves no error for Fail to read, so
  // one is set here.
  if (done != Count) {
    SetLastError(ERROR_DISK_FULL);
    Fail("write");
  }
}

// SetFilePointer and GetFileSize rather than their ...Ex forms, which the Windows 95 family and
// NT 4.0 do not have: a missing import would keep the program from starting at all there.
int64_t TWin32FileStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  DWORD method = Origin == TSeekOrigin::soBeginning ? FILE_BEGIN
                 : Origin == TSeekOrigin::soCurrent ? FILE_CURRENT
                                                    : FILE_END;
  // The offset travels in halves: 0x100000010 gives high 1 and low 0x10. On return high holds the
  // upper half of the new position.
  LONG high = static_cast<LONG>(Offset >> 32);
  // 0xFFFFFFFF is both the failure value and a possible low half, so the last error, cleared
  // beforehand, decides.
  SetLastError(NO_ERROR);
  DWORD low = SetFilePointer(H, static_cast<LONG>(Offset & 0xFFFFFFFF), &high, method);
  if (low == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR) Fail("seek");
  return (static_cast<int64_t>(high) << 32) | low;
}

int64_t TWin32FileStream::Position() { return Seek(0, TSeekOrigin::soCurrent); }

// Ends the file at the current position, so Seek there first.
void TWin32FileStream::Truncate() {
  if (!SetEndOfFile(H)) Fail("truncate");
}

int64_t TWin32FileStream::Size() {
  DWORD high = 0;
  SetLastError(NO_ERROR);
  DWORD low = GetFileSize(H, &high);
  if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) Fail("size");
  return (static_cast<int64_t>(high) << 32) | low;
}

}  // namespace cw
