// The code page conversion of cwbuild.exe: the system's own tables instead of iconv.
#include "cwbuild/CodePage.h"

#include <windows.h>


#include "base/Exceptions.h"

namespace cw {

namespace {

std::wstring Utf16Of(const std::string& Text) {
  if (Text.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, Text.data(), static_cast<int>(Text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, Text.data(), static_cast<int>(Text.size()), wide.data(), n);
  return wide;
}

}  // namespace

TCodePage::TCodePage(int Number) : CodePageNumber(Number), ToCodePage(nullptr), FromCodePage(nullptr) {
  if (!IsValidCodePage(static_cast<UINT>(Number)))
    throw Exception("code page " + std::to_string(Number) + " is not known on this machine");
}

TCodePage::~TCodePage() = default;

// One character at a time, so that the first one the code page lacks can be named (the
// system would put its default character in its place).
bool TCodePage::FromUTF8(const std::string& Text, std::string& Out, std::string& Problem) const {
  if (IsAsciiText(Text)) {
    Out = Text;
    return true;
  }
  const std::wstring wide = Utf16Of(Text);
  Out.clear();
  for (size_t i = 0; i < wide.size();) {
    const bool pair = IS_HIGH_SURROGATE(wide[i]) && i + 1 < wide.size() && IS_LOW_SURROGATE(wide[i + 1]);
    const int units = pair ? 2 : 1;
    char bytes[8];
    BOOL usedDefault = FALSE;
    const int n = WideCharToMultiByte(static_cast<UINT>(CodePageNumber), WC_NO_BEST_FIT_CHARS, wide.data() + i, units,
                                      bytes, sizeof bytes, nullptr, &usedDefault);
    if (n <= 0 || usedDefault) {
      const uint32_t cp = pair ? 0x10000 + ((wide[i] - 0xD800u) << 10) + (wide[i + 1] - 0xDC00u) : wide[i];
      Problem = UnwritableCharacterText(cp, CodePageNumber);
      return false;
    }
    Out.append(bytes, static_cast<size_t>(n));
    i += static_cast<size_t>(units);
  }
  return true;
}

std::array<uint8_t, 32> TCodePage::LeadBytes() const {
  std::array<uint8_t, 32> set{};
  CPINFO info{};
  if (!GetCPInfo(static_cast<UINT>(CodePageNumber), &info)) return set;
  for (int r = 0; r + 1 < MAX_LEADBYTES && info.LeadByte[r]; r += 2)
    for (int b = info.LeadByte[r]; b <= info.LeadByte[r + 1]; ++b) set[b / 8] |= static_cast<uint8_t>(1u << (b % 8));
  return set;
}

}  // namespace cw
