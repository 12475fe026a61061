#include "install/win/PifFile.h"

#include <windows.h>

#include <cstdint>

#include "common/win/Handles.h"

namespace cw {

bool ModifyPifFile(const std::string& Filename, bool CloseOnExit) {
  constexpr DWORD MinimumSize = 369, FlagsOffset = 99;
  constexpr uint8_t CloseOnExitBit = 0x10;
  TFileHandle file(CreateFileA(Filename.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file || GetFileSize(file.Get(), nullptr) < MinimumSize) return false;
  uint8_t flags = 0;
  DWORD done = 0;
  if (SetFilePointer(file.Get(), FlagsOffset, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER ||
      !ReadFile(file.Get(), &flags, 1, &done, nullptr) || done != 1)
    return false;
  if (((flags & CloseOnExitBit) != 0) != CloseOnExit) {
    flags ^= CloseOnExitBit;
    SetFilePointer(file.Get(), FlagsOffset, nullptr, FILE_BEGIN);
    if (!WriteFile(file.Get(), &flags, 1, &done, nullptr) || done != 1) return false;
  }
  return true;
}

}  // namespace cw
