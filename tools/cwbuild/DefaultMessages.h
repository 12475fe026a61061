#pragma once
// The English message texts cwbuild writes when an installation brings no messages of its own.
#include <string>
#include <vector>

namespace cw {

// Every message's text, indexed by TSetupMessageID. Line breaks are CR LF; arguments are %1..%9 as the
// setup runtime passes them; wizard texts may use [name], [name/ver], [kb] and [mb].
const std::vector<std::string>& DefaultMessageTexts();

}  // namespace cw
