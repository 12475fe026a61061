#include "common/win/WinLocale.h"

#include <windows.h>

#include "common/Locale.h"

namespace cw {

namespace {

int CompareInLocale(const std::string& A, const std::string& B, DWORD Flags) {
  const int r = CompareStringA(LOCALE_USER_DEFAULT, Flags, A.data(), static_cast<int>(A.size()),
                               B.data(), static_cast<int>(B.size()));
  if (r == 0) return CompareStr(A, B);  // the system refused: fall back to character codes
  // CompareStringA returns 1, 2 or 3; less CSTR_EQUAL (2) that is -1, 0 or 1.
  return r - CSTR_EQUAL;
}

int LocaleCompareStr(const std::string& A, const std::string& B) {
  return CompareInLocale(A, B, 0);
}
int LocaleCompareText(const std::string& A, const std::string& B) {
  return CompareInLocale(A, B, NORM_IGNORECASE);
}

std::string LocaleDecimalSeparator() {
  char buf[8] = {};
  // The count includes the terminating null, so 1 is an empty separator.
  return GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buf, sizeof buf) > 1 ? buf : ".";
}

}  // namespace

void InitLocaleSupport() {
  PathDBCSLeadBytes = TLeadByteSet();
  // In the UTF-8 code page no byte leads a pair (and no byte of a multi-byte character is a
  // separator): the helpers step over whole UTF-8 characters, so that a text cut to a number of
  // characters is never cut inside one.
  PathDBCSLeadBytes.UTF8 = GetACP() == CP_UTF8;
  if (!PathDBCSLeadBytes.UTF8 && GetSystemMetrics(SM_DBCSENABLED))
    for (int c = 0x80; c <= 0xFF; ++c)
      if (IsDBCSLeadByte(static_cast<BYTE>(c)))
        PathDBCSLeadBytes.Include(static_cast<unsigned char>(c));
  SetLocaleCompare(LocaleCompareStr, LocaleCompareText);
  SetDecimalSeparatorFunc(LocaleDecimalSeparator);
}

}  // namespace cw
