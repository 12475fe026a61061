#pragma once
// What the system's code page and locale decide for 8-bit text: which bytes lead a double-byte
// character, and how texts compare. Portable defaults (no lead bytes, byte order, ASCII case
// folding) serve native builds; the Windows layer installs the system's answers at program
// start (common/win/WinLocale.h).
#include <array>
#include <cstdint>
#include <string>

namespace cw {

// A set of byte values, stored as 256 bits (the layout of the setup header's DBCSLeadBytes).
// UTF8 instead makes a character the whole byte sequence of a UTF-8 character.
struct TLeadByteSet {
  std::array<uint8_t, 32> Bits{};
  bool UTF8 = false;

  bool Contains(unsigned char C) const { return (Bits[C >> 3] >> (C & 7)) & 1; }
  void Include(unsigned char C) {
    Bits[C >> 3] = static_cast<uint8_t>(Bits[C >> 3] | (1u << (C & 7)));
  }
  bool Empty() const;
};

// Process-wide: the lead bytes of the system's code page, a fact of the machine set once at
// start and read by the path helpers of every layer.
extern TLeadByteSet PathDBCSLeadBytes;

// Length in bytes of the character starting at S[I]: 2 for a lead byte followed by another
// byte, the length of its sequence for a UTF-8 character (at most the bytes left), else 1.
size_t CharLengthAt(const std::string& S, size_t I, const TLeadByteSet& LeadBytes);

// The first Count characters of S (all of S when it has fewer); a double-byte character counts
// as one and is never cut in two.
std::string FirstCharacters(const std::string& S, size_t Count, const TLeadByteSet& LeadBytes);

// Comparison under the user's locale: negative, 0 or positive.
int AnsiCompareStr(const std::string& A, const std::string& B);
int AnsiCompareText(const std::string& A, const std::string& B);  // without regard to case
inline bool AnsiSameText(const std::string& A, const std::string& B) {
  return AnsiCompareText(A, B) == 0;
}

using TTextCompareFunc = int (*)(const std::string& A, const std::string& B);
// Installs the locale's comparisons; a null pointer restores the portable default.
void SetLocaleCompare(TTextCompareFunc CompareStr, TTextCompareFunc CompareText);

using TDecimalSeparatorFunc = std::string (*)();
// The user's decimal separator ("." until the Windows layer installs the locale's answer).
std::string UserDecimalSeparator();
void SetDecimalSeparatorFunc(TDecimalSeparatorFunc Func);

// Locale-independent comparisons by character codes (the second with a..z folded to A..Z): the
// difference of the first two characters that differ, else the difference of the lengths.
int CompareStr(const std::string& A, const std::string& B);
int CompareText(const std::string& A, const std::string& B);

}  // namespace cw
