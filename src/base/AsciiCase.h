#pragma once
// Letter case of the ASCII letters only: every other byte (a code page's own letters, the bytes
// of a double-byte character) stays as it is. Identifiers, switches, names of the setup data
// and the script compare this way.
#include <string>
#include <string_view>

namespace cw {

constexpr char UpCaseAscii(char C) { return C >= 'a' && C <= 'z' ? static_cast<char>(C - 'a' + 'A') : C; }
constexpr char LowCaseAscii(char C) { return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C; }

inline std::string UpperCaseAscii(std::string_view S) {
  std::string r(S);
  for (char& c : r) c = UpCaseAscii(c);
  return r;
}

inline bool SameTextAscii(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i)
    if (UpCaseAscii(A[i]) != UpCaseAscii(B[i])) return false;
  return true;
}

}  // namespace cw
