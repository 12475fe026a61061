#pragma once
// Whether the texts of the setup data can be used by a process whose 8-bit functions speak a
// given code page: UTF-8 data needs a UTF-8 process, ANSI data a process of its own code page.
// Texts of ASCII only read the same in every code page.
#include <cstdint>
#include <string>

#include "setupdata/SetupData.h"

namespace cw {

bool IsValidUTF8(const std::string& Text);

enum class TTextCodePageVerdict {
  Usable,         // the process reads the texts as written
  Corrupt,        // UTF-8 data holding bytes that are not UTF-8
  WrongCodePage,  // written in a code page the process does not speak
};

// The texts checked are the records' own (documents the author supplied as files and binary
// registry data are bytes, shown or written as they are).
TTextCodePageVerdict CheckTextCodePage(const TSetupData& Data, uint32_t ProcessCodePage);

}  // namespace cw
