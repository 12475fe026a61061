#pragma once
// A file stream over a Win32 file handle, with the sharing modes the runtime needs.
#include <windows.h>

#include <string>

#include "base/Stream.h"

namespace cw {

// The system's text for a Win32 error code, without trailing line breaks, blanks and periods
// (callers add the period where a sentence ends).
std::string Win32ErrorText(DWORD Code);
// EInOutError with that text, for Code or for the calling thread's last error.
[[noreturn]] void RaiseWin32Error(DWORD Code);
[[noreturn]] void RaiseLastError();

class TWin32FileStream : public TStream {
public:
  enum class TMode {
    fmOpenReadDenyWrite,  // read only; others may read but not write
    fmCreateExclusive,    // create or truncate, no sharing
    fmOpenReadWrite       // existing file, read and write, no sharing
  };
  TWin32FileStream(const std::string& FileName, TMode Mode);
  // Takes over a handle opened elsewhere (for example by a "create new" under a unique name).
  TWin32FileStream(HANDLE Adopted, const std::string& FileName) : H(Adopted), Name(FileName) {}
  ~TWin32FileStream() override;
  TWin32FileStream(const TWin32FileStream&) = delete;
  TWin32FileStream& operator=(const TWin32FileStream&) = delete;

  size_t Read(void* Buffer, size_t Count) override;
  void Write(const void* Buffer, size_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  int64_t Position() override;
  int64_t Size() override;
  void Truncate() override;
  HANDLE Handle() const { return H; }

private:
  [[noreturn]] void Fail(const char* What);
  HANDLE H = INVALID_HANDLE_VALUE;
  std::string Name;
};

}  // namespace cw
