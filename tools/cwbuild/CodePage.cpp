#include "cwbuild/CodePage.h"

#include <iconv.h>

#include <cerrno>

#include "base/Exceptions.h"

namespace cw {

namespace {

iconv_t Handle(void* h) { return static_cast<iconv_t>(h); }
// iconv_open reports failure with the value -1, not with null.
bool IsOpen(iconv_t h) { return h != reinterpret_cast<iconv_t>(-1); }

// The code point of the UTF-8 sequence at p (the text is valid UTF-8: JSON parsing checked it).
uint32_t CodePointAt(const char* p, size_t available) {
  auto b = static_cast<uint8_t>(p[0]);
  int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
  // The mask keeps the first byte's payload bits. For E2 82 AC, extra is 2, the mask is 0F and cp
  // starts as 2; the next bytes make it 82 and then 20AC, all in hex.
  uint32_t cp = extra == 0 ? b : b & (0x3F >> extra);
  for (int i = 1; i <= extra && size_t(i) < available; ++i)
    cp = cp << 6 | (static_cast<uint8_t>(p[i]) & 0x3F);
  return cp;
}

}  // namespace

TCodePage::TCodePage(int Number) : CodePageNumber(Number) {
  std::string name = "CP" + std::to_string(Number);
  ToCodePage = iconv_open(name.c_str(), "UTF-8");
  FromCodePage = iconv_open("UTF-8", name.c_str());
  if (!IsOpen(Handle(ToCodePage)) || !IsOpen(Handle(FromCodePage))) {
    // The destructor does not run when a constructor throws, so whichever descriptor did open is
    // closed here.
    if (IsOpen(Handle(ToCodePage))) iconv_close(Handle(ToCodePage));
    if (IsOpen(Handle(FromCodePage))) iconv_close(Handle(FromCodePage));
    throw Exception("code page " + std::to_string(Number) + " is not known on this machine");
  }
}

TCodePage::~TCodePage() {
  iconv_close(Handle(ToCodePage));
  iconv_close(Handle(FromCodePage));
}

bool TCodePage::FromUTF8(const std::string& Text, std::string& Out, std::string& Problem) const {
  if (IsAsciiText(Text)) {
    Out = Text;
    return true;
  }
  iconv_t cd = Handle(ToCodePage);
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  // Every character takes at most as many bytes in an 8-bit or double-byte code page as in UTF-8.
  std::string buffer(Text.size() + 16, '\0');
  char* in = const_cast<char*>(Text.data());
  size_t inLeft = Text.size();
  char* out = buffer.data();
  size_t outLeft = buffer.size();
  while (inLeft > 0) {
    if (iconv(cd, &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1)) continue;
    Problem = UnwritableCharacterText(CodePointAt(in, inLeft), CodePageNumber);
    return false;
  }
  iconv(cd, nullptr, nullptr, &out, &outLeft);
  Out.assign(buffer.data(), out);
  return true;
}

// Each byte from 80 to FF hex is tried alone. Byte 81 hex is 129, so as a lead byte it sets bit 1
// of set[16].
std::array<uint8_t, 32> TCodePage::LeadBytes() const {
  std::array<uint8_t, 32> set{};
  iconv_t cd = Handle(FromCodePage);
  for (int b = 0x80; b <= 0xFF; ++b) {
    // The reset keeps a half-read character from one byte from joining up with the next byte
    // tried.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char byte = static_cast<char>(b);
    char* in = &byte;
    size_t inLeft = 1;
    char outBuf[16];
    char* out = outBuf;
    size_t outLeft = sizeof outBuf;
    // A lead byte on its own is an incomplete character.
    if (iconv(cd, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1) && errno == EINVAL)
      set[b / 8] |= static_cast<uint8_t>(1u << (b % 8));
  }
  return set;
}

}  // namespace cw
