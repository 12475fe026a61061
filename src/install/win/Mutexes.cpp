#include "install/win/Mutexes.h"

#include <windows.h>

#include "common/StringFunc.h"
#include "common/win/Handles.h"

namespace cw {

bool CheckForMutexes(const std::string& Mutexes) {
  std::string Rest = Mutexes;
  while (!Rest.empty()) {
    const size_t Comma = Rest.find(',');
    const std::string Name = Trim(Rest.substr(0, Comma));
    Rest = Comma == std::string::npos ? std::string() : Rest.substr(Comma + 1);
    if (Name.empty()) continue;
    TKernelHandle Mutex(OpenMutexA(SYNCHRONIZE, FALSE, Name.c_str()));
    if (Mutex) return true;
  }
  return false;
}

}  // namespace cw
