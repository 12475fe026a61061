/*
 * Turns text of a numbered Windows code page into UTF-8 with iconv. Both public methods open a
 * converter through Open and close it again before they return, so nothing is kept between calls.
 */
#pragma once
// The ANSI decoder of the native tests: the C library's tables (CP1251, CP932, ...) in place of
// the system's.
#include <iconv.h>

#include <string>

#include "setupdata/TextCodePage.h"

namespace cw::test {

class TIconvAnsiDecoder : public TAnsiDecoder {
public:
  bool Knows(uint32_t CodePage) const override {
    iconv_t cd = Open(CodePage);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    iconv_close(cd);
    return true;
  }
  bool ToUTF8(uint32_t CodePage, const std::string& Text, std::string& Out) const override {
    iconv_t cd = Open(CodePage);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    std::string in = Text;
    // Four output bytes are reserved per input byte; the resize below cuts off what iconv left
    // unused, also after a failure.
    Out.assign(Text.size() * 4, '\0');
    char* inPtr = in.data();
    char* outPtr = Out.data();
    size_t inLeft = in.size(), outLeft = Out.size();
    const bool ok = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1);
    iconv_close(cd);
    Out.resize(Out.size() - outLeft);
    return ok;
  }

private:
  static iconv_t Open(uint32_t CodePage) { return iconv_open("UTF-8", ("CP" + std::to_string(CodePage)).c_str()); }
};

}  // namespace cw::test
