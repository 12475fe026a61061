#pragma once
// Installs the system's answers into common/Locale.h: the DBCS lead bytes of the ANSI code page
// (when the system has double-byte support), comparison under the user's locale and its
// decimal separator.

namespace cw {

void InitLocaleSupport();

}  // namespace cw
