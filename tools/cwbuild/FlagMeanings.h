#pragma once
// One line of meaning for every flag name of the record layouts, for the authoring reference.
#include <string>

namespace cw {

// Empty for a name it does not know.
std::string FlagMeaning(const std::string& Flag);

}  // namespace cw
