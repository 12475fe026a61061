#pragma once
// The names of this computer and of the user running the program.
#include <string>

namespace cw {

// Empty on failure.
std::string GetComputerNameString();
std::string GetUserNameString();

}  // namespace cw
