#pragma once
// Whether the texts of the setup data can be used by a process whose 8-bit functions speak a
// given code page: UTF-8 data needs a UTF-8 process, ANSI data a process of its own code page.
// Texts of ASCII only read the same in every code page. A UTF-8 process converts ANSI data to
// UTF-8 once, when it is read, so that it shows right whatever the system's code page is.
#include <cstdint>
#include <string>

#include "base/Utf8Text.h"
#include "setupdata/Messages.h"
#include "setupdata/SetupData.h"

namespace cw {

enum class TTextCodePageVerdict {
  Usable,         // the process reads the texts as written
  Corrupt,        // UTF-8 data holding bytes that are not UTF-8
  WrongCodePage,  // written in a code page the process does not speak
};

// The texts checked are the records' own (documents the author supplied as files and binary
// registry data are bytes, shown or written as they are).
TTextCodePageVerdict CheckTextCodePage(const TSetupData& Data, uint32_t ProcessCodePage);

// Turns texts of an ANSI code page into UTF-8 by the system's tables (the Windows layer fills it).
class TAnsiDecoder {
public:
  virtual ~TAnsiDecoder() = default;
  // The system has a table of CodePage.
  virtual bool Knows(uint32_t CodePage) const = 0;
  // Out is Text in UTF-8; false when Text holds a byte the code page leaves undefined.
  virtual bool ToUTF8(uint32_t CodePage, const std::string& Text, std::string& Out) const = 0;
};

// The ANSI code page a process speaking ProcessCodePage converts texts written in Written from
// (SystemCodePage, the system's ANSI code page, for data that records none), or 0 when the texts
// are used as they are: UTF-8 data, or a process that does not speak UTF-8.
uint32_t CodePageToConvert(int32_t Written, uint32_t ProcessCodePage, uint32_t SystemCodePage);

// Converts every text of the header and the fonts, or of the entry lists, from CodePage to UTF-8,
// plain-text documents included (an RTF document names its own code page, binary registry data
// is bytes). False when a text holds a byte CodePage leaves undefined; the texts converted so far
// stay converted. Converting the entries records UTF8CodePage as the data's code page.
bool ConvertHeaderTexts(TSetupData& Data, uint32_t CodePage, const TAnsiDecoder& Decoder);
bool ConvertEntryTexts(TSetupData& Data, uint32_t CodePage, const TAnsiDecoder& Decoder);
// The same for every message, RawData (which the uninstaller receives) rebuilt from the results.
bool ConvertMessageTexts(TMessageTable& Table, uint32_t CodePage, const TAnsiDecoder& Decoder);

}  // namespace cw
