#include "install/win/Mutexes.h"

#include <windows.h>

#include "common/TextHelpers.h"
#include "common/win/Handles.h"

namespace cw {

bool CheckForMutexes(const std::string& Mutexes) {
  std::string rest = Mutexes;
  while (!rest.empty()) {
    const size_t comma = rest.find(',');
    const std::string name = Trim(rest.substr(0, comma));
    rest = comma == std::string::npos ? std::string() : rest.substr(comma + 1);
    if (name.empty()) continue;
    TKernelHandle mutex(OpenMutexA(SYNCHRONIZE, FALSE, name.c_str()));
    if (mutex) return true;
  }
  return false;
}

}  // namespace cw
