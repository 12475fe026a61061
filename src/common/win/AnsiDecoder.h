#pragma once
// The system's code page tables for setup data and uninstall data written in an ANSI code page,
// and which ANSI code page the system has (which a UTF-8 process no longer reports as its own).
#include <cstdint>
#include <string>

#include "setupdata/TextCodePage.h"

namespace cw {

class TWinAnsiDecoder : public TAnsiDecoder {
public:
  bool Knows(uint32_t CodePage) const override;
  bool ToUTF8(uint32_t CodePage, const std::string& Text, std::string& Out) const override;
};

// The system's ANSI code page, also in a process whose own code page is UTF-8.
uint32_t SystemAnsiCodePage();

}  // namespace cw
