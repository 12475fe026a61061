#include "install/win/SystemNames.h"

#include <windows.h>

namespace cw {

std::string GetComputerNameString() {
  char buffer[MAX_COMPUTERNAME_LENGTH + 1];
  DWORD size = sizeof buffer;
  return GetComputerNameA(buffer, &size) ? std::string(buffer, size) : std::string();
}

std::string GetUserNameString() {
  char buffer[256];
  DWORD size = sizeof buffer;
  return GetUserNameA(buffer, &size) ? std::string(buffer) : std::string();
}

}  // namespace cw
