#pragma once
// The text rules the wizard's pages share.
#include <cstdint>
#include <string>

namespace cw {

// Text with "[name]", "[name/ver]", "[kb]" and "[mb]" replaced (in that order) by ProductName,
// ProductTitle and Space in kilobytes and in megabytes with one decimal, both rounded up.
std::string ExpandWizardText(const std::string& Text, int64_t Space);
// The [mb] figure of Space with the given decimal separator.
std::string MegabytesText(int64_t Space, const std::string& DecimalSeparator);

}  // namespace cw
