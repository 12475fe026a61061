#pragma once
// The format routine behind the script's Format1 ... Format4: placeholders "%s" with the
// optional index ("%1:s"), left alignment ("-"), width and precision ("%-10.3s"), and "%%".
#include <string>
#include <vector>

namespace cw {

// Raises Exception for a placeholder of another kind or one without an argument.
std::string FormatStrings(const std::string& Format, const std::vector<std::string>& Args);

}  // namespace cw
