#include "install/win/PifFile.h"

#include <windows.h>

#include <cstdint>

#include "common/win/Handles.h"

namespace cw {

bool ModifyPifFile(const std::string& Filename, bool CloseOnExit) {
  constexpr DWORD MinimumSize = 369, FlagsOffset = 99;
  constexpr uint8_t CloseOnExitBit = 0x10;
  TFileHandle File(CreateFileA(Filename.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!File || GetFileSize(File.Get(), nullptr) < MinimumSize) return false;
  uint8_t Flags = 0;
  DWORD Done = 0;
  if (SetFilePointer(File.Get(), FlagsOffset, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER ||
      !ReadFile(File.Get(), &Flags, 1, &Done, nullptr) || Done != 1)
    return false;
  if (((Flags & CloseOnExitBit) != 0) != CloseOnExit) {
    Flags ^= CloseOnExitBit;
    SetFilePointer(File.Get(), FlagsOffset, nullptr, FILE_BEGIN);
    if (!WriteFile(File.Get(), &Flags, 1, &Done, nullptr) || Done != 1) return false;
  }
  return true;
}

}  // namespace cw
