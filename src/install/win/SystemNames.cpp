#include "install/win/SystemNames.h"

#include <windows.h>

namespace cw {

std::string GetComputerNameString() {
  char Buffer[MAX_COMPUTERNAME_LENGTH + 1];
  DWORD Size = sizeof Buffer;
  return GetComputerNameA(Buffer, &Size) ? std::string(Buffer, Size) : std::string();
}

std::string GetUserNameString() {
  char Buffer[256];
  DWORD Size = sizeof Buffer;
  return GetUserNameA(Buffer, &Size) ? std::string(Buffer) : std::string();
}

}  // namespace cw
