#include "common/win/AnsiDecoder.h"

#include <windows.h>

namespace cw {

bool TWinAnsiDecoder::Knows(uint32_t CodePage) const {
  return CodePage != CP_UTF8 && IsValidCodePage(CodePage);
}

bool TWinAnsiDecoder::ToUTF8(uint32_t CodePage, const std::string& Text, std::string& Out) const {
  Out.clear();
  if (Text.empty()) return true;
  const int length = static_cast<int>(Text.size());
  const int wide = MultiByteToWideChar(CodePage, MB_ERR_INVALID_CHARS, Text.data(), length, nullptr, 0);
  if (wide <= 0) return false;
  std::wstring w(static_cast<size_t>(wide), L'\0');
  MultiByteToWideChar(CodePage, MB_ERR_INVALID_CHARS, Text.data(), length, w.data(), wide);
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, w.data(), wide, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return false;
  Out.resize(static_cast<size_t>(bytes));
  WideCharToMultiByte(CP_UTF8, 0, w.data(), wide, Out.data(), bytes, nullptr, nullptr);
  return true;
}

// GetACP answers the process's code page, UTF-8 under the manifest's setting; the locale's
// default ANSI code page is the system's.
uint32_t SystemAnsiCodePage() {
  wchar_t number[8] = {};
  if (GetLocaleInfoW(LOCALE_SYSTEM_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE, number, 8) > 1) {
    const uint32_t codePage = static_cast<uint32_t>(wcstoul(number, nullptr, 10));
    if (codePage != 0) return codePage;
  }
  return GetACP();
}

}  // namespace cw
