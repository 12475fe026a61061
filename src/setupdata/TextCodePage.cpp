#include "setupdata/TextCodePage.h"

#include <cstring>
#include <type_traits>

namespace cw {

namespace {

bool IsAscii(const std::string& Text) {
  for (char c : Text)
    if (static_cast<uint8_t>(c) >= 0x80) return false;
  return true;
}

bool IsByteField(const char* Name) {
  for (const char* bytes : {"LicenseDoc", "PreInstallDoc", "PostInstallDoc"})
    if (std::strcmp(Name, bytes) == 0) return true;
  return false;
}

template <typename T>
void VisitTexts(const T& Record, const auto& Visit) {
  for (const auto& field : LayoutOf<T>().Strings) {
    if (IsByteField(field.Name)) continue;
    if constexpr (std::is_same_v<T, TRegistryItem>)
      if (Record.Typ == vtBinary && std::strcmp(field.Name, "ValueData") == 0) continue;
    Visit(*field.Address(const_cast<T*>(&Record)));
  }
}

template <typename T>
void VisitList(const std::vector<T>& List, const auto& Visit) {
  for (const T& item : List) VisitTexts(item, Visit);
}

// Visit(text) for every text of the header, the fonts and the entry lists.
void ForEachText(const TSetupData& Data, const auto& Visit) {
  VisitTexts(Data.InstallHeader, Visit);
  VisitTexts(Data.WindowFontSettings, Visit);
  ForEachMainList(Data.ItemLists, Data.InstallHeader, [&](const auto& List, int32_t) { VisitList(List, Visit); });
}

}  // namespace

// Shortest forms only, no surrogates, nothing above U+10FFFF.
bool IsValidUTF8(const std::string& Text) {
  const auto* p = reinterpret_cast<const uint8_t*>(Text.data());
  const size_t n = Text.size();
  for (size_t i = 0; i < n;) {
    const uint8_t b = p[i];
    if (b < 0x80) { ++i; continue; }
    size_t extra;
    uint32_t cp, least;
    if (b >= 0xC2 && b <= 0xDF) { extra = 1; cp = b & 0x1F; least = 0x80; }
    else if (b >= 0xE0 && b <= 0xEF) { extra = 2; cp = b & 0x0F; least = 0x800; }
    else if (b >= 0xF0 && b <= 0xF4) { extra = 3; cp = b & 0x07; least = 0x10000; }
    else return false;
    if (n - i <= extra) return false;
    for (size_t k = 1; k <= extra; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) return false;
      cp = cp << 6 | (p[i + k] & 0x3F);
    }
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

TTextCodePageVerdict CheckTextCodePage(const TSetupData& Data, uint32_t ProcessCodePage) {
  bool ascii = true, utf8 = true;
  ForEachText(Data, [&](const std::string& Text) {
    if (IsAscii(Text)) return;
    ascii = false;
    if (utf8 && !IsValidUTF8(Text)) utf8 = false;
  });
  const int32_t written = Data.WindowFontSettings.TextCodePage;
  if (written == UTF8CodePage && !utf8) return TTextCodePageVerdict::Corrupt;
  // Data written before the code page was recorded is in the system's code page, as it always was.
  if (ascii || written == 0) return TTextCodePageVerdict::Usable;
  return static_cast<uint32_t>(written) == ProcessCodePage ? TTextCodePageVerdict::Usable
                                                          : TTextCodePageVerdict::WrongCodePage;
}

}  // namespace cw
