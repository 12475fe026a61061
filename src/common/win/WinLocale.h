#pragma once
// Installs the system's answers into common/Locale.h: the DBCS lead bytes of the ANSI code page
// (when the system has double-byte support) and comparison under the user's locale.

namespace cw {

void InitLocaleSupport();

}  // namespace cw
