#pragma once
// Internal inconsistencies (a malformed constant, a missing library function): an ordinary
// exception whose text is msgErrorInternal with the short code, e.g. "C104".
#include <string>

namespace cw {

[[noreturn]] void RaiseInternalError(const std::string& Code);

}  // namespace cw
