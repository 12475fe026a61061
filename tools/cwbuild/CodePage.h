#pragma once
// The 8-bit Windows code page the setup runtime shows its texts in. The description is UTF-8
// (JSON); its texts are converted into this code page when the setup data is built.
#include <array>
#include <cstdint>
#include <string>

namespace cw {

class TCodePage {
public:
  // Raises Exception when the build machine cannot convert into this code page.
  explicit TCodePage(int Number);
  ~TCodePage();
  TCodePage(const TCodePage&) = delete;
  TCodePage& operator=(const TCodePage&) = delete;

  int Number() const { return CodePageNumber; }

  // Converts UTF-8 Text into the code page. On failure returns false and sets Problem to a
  // reason such as "character U+20AC cannot be written in code page 437".
  bool FromUTF8(const std::string& Text, std::string& Out, std::string& Problem) const;

  // The lead bytes of double-byte characters as a set (bit n = byte value n); empty for
  // single-byte code pages.
  std::array<uint8_t, 32> LeadBytes() const;

private:
  int CodePageNumber;
  void* ToCodePage;    // iconv_t, UTF-8 -> code page
  void* FromCodePage;  // iconv_t, code page -> UTF-8 (for finding lead bytes)
};

// Shared by the implementations (iconv natively, the system's tables in cwbuild.exe).
bool IsAsciiText(const std::string& Text);
// "character U+20AC cannot be written in code page 437".
std::string UnwritableCharacterText(uint32_t CodePoint, int CodePageNumber);

}  // namespace cw
