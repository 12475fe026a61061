#include "common/Locale.h"

#include <algorithm>

#include "base/AsciiCase.h"

namespace cw {

TLeadByteSet PathDBCSLeadBytes;

bool TLeadByteSet::Empty() const {
  return std::all_of(Bits.begin(), Bits.end(), [](uint8_t b) { return b == 0; });
}

size_t CharLengthAt(const std::string& S, size_t I, const TLeadByteSet& LeadBytes) {
  if (LeadBytes.UTF8) {
    // Only continuation bytes belong to a character: a separator after a damaged one stays one.
    const auto b = static_cast<unsigned char>(S[I]);
    const size_t most = std::min<size_t>(b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1, S.size() - I);
    size_t n = 1;
    while (n < most && (static_cast<unsigned char>(S[I + n]) & 0xC0) == 0x80) ++n;
    return n;
  }
  return (LeadBytes.Contains(static_cast<unsigned char>(S[I])) && I + 1 < S.size()) ? 2 : 1;
}

std::string FirstCharacters(const std::string& S, size_t Count, const TLeadByteSet& LeadBytes) {
  size_t End = 0;
  for (size_t Taken = 0; End < S.size() && Taken < Count; ++Taken) End += CharLengthAt(S, End, LeadBytes);
  return S.substr(0, End);
}

namespace {

template <typename Map>
int CompareMapped(const std::string& A, const std::string& B, Map map) {
  const size_t n = std::min(A.size(), B.size());
  for (size_t i = 0; i < n; ++i) {
    // Widening from unsigned char makes codes from 0x80 up sort after ASCII, and the int
    // subtraction cannot wrap.
    const int d =
        int(map(static_cast<unsigned char>(A[i]))) - int(map(static_cast<unsigned char>(B[i])));
    if (d != 0) return d;
  }
  return static_cast<int>(A.size()) - static_cast<int>(B.size());
}

TTextCompareFunc LocaleCompareStr = nullptr;
TTextCompareFunc LocaleCompareText = nullptr;
}  // namespace

int CompareStr(const std::string& A, const std::string& B) {
  return CompareMapped(A, B, [](unsigned char c) { return c; });
}

int CompareText(const std::string& A, const std::string& B) {
  return CompareMapped(A, B, [](unsigned char c) { return static_cast<unsigned char>(UpCaseAscii(static_cast<char>(c))); });
}

int AnsiCompareStr(const std::string& A, const std::string& B) {
  return LocaleCompareStr ? LocaleCompareStr(A, B) : CompareStr(A, B);
}

int AnsiCompareText(const std::string& A, const std::string& B) {
  return LocaleCompareText ? LocaleCompareText(A, B) : CompareText(A, B);
}

namespace {
TDecimalSeparatorFunc DecimalSeparatorFunc = nullptr;
}

std::string UserDecimalSeparator() { return DecimalSeparatorFunc ? DecimalSeparatorFunc() : "."; }

void SetDecimalSeparatorFunc(TDecimalSeparatorFunc Func) { DecimalSeparatorFunc = Func; }

void SetLocaleCompare(TTextCompareFunc CompareStrFunc, TTextCompareFunc CompareTextFunc) {
  LocaleCompareStr = CompareStrFunc;
  LocaleCompareText = CompareTextFunc;
}

}  // namespace cw
