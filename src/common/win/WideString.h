#pragma once
// Conversions between the runtime's ANSI strings and the UTF-16 strings COM and OLE take.
#include <string>

namespace cw {

// S in the ANSI code page as UTF-16; empty when it cannot be converted.
std::wstring WideString(const std::string& S);

// The zero-terminated W in the ANSI code page; empty when it cannot be converted.
std::string NarrowString(const wchar_t* W);

}  // namespace cw
