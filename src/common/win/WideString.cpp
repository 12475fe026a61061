/*
 * Converts in two passes, the first measuring and the second filling a string of that size.
 */
#include "common/win/WideString.h"

#include <windows.h>

namespace cw {

std::wstring WideString(const std::string& S) {
  // The length -1 makes the count include the final zero: "abc" gives 4, and the resize below cuts
  // it to 3. A failure gives 0, which becomes a size of 1 and ends as an empty string.
  const int N = MultiByteToWideChar(CP_ACP, 0, S.c_str(), -1, nullptr, 0);
  std::wstring W(static_cast<size_t>(N > 0 ? N : 1), L'\0');
  if (N > 0) MultiByteToWideChar(CP_ACP, 0, S.c_str(), -1, W.data(), N);
  W.resize(W.size() - 1);
  return W;
}

std::string NarrowString(const wchar_t* W) {
  const int N = WideCharToMultiByte(CP_ACP, 0, W, -1, nullptr, 0, nullptr, nullptr);
  std::string S(static_cast<size_t>(N > 0 ? N : 1), '\0');
  if (N > 0) WideCharToMultiByte(CP_ACP, 0, W, -1, S.data(), N, nullptr, nullptr);
  S.resize(S.size() - 1);
  return S;
}

}  // namespace cw
