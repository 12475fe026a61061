#include "common/TextHelpers.h"

#include "common/Locale.h"

namespace cw {

namespace {
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }
}  // namespace

std::string TrimLeft(const std::string& S) {
  size_t b = 0;
  while (b < S.size() && IsBlank(S[b])) ++b;
  return S.substr(b);
}

std::string TrimRight(const std::string& S) {
  size_t e = S.size();
  while (e > 0 && IsBlank(S[e - 1])) --e;
  return S.substr(0, e);
}

std::string Trim(const std::string& S) { return TrimLeft(TrimRight(S)); }

std::string AddQuotes(const std::string& S) {
  std::string r = Trim(S);
  if (r.find(' ') != std::string::npos && (r.front() != '"' || r.back() != '"')) r = '"' + r + '"';
  return r;
}

std::string RemoveQuotes(const std::string& S) {
  size_t b = 0, e = S.size();
  while (b < e && S[b] == '"') ++b;
  while (e > b && S[e - 1] == '"') --e;
  return S.substr(b, e - b);
}

void StringChange(std::string& S, const std::string& From, const std::string& To) {
  if (From.empty()) return;
  size_t i = 0;
  while (i < S.size()) {
    if (S.compare(i, From.size(), From) == 0) {
      S.replace(i, From.size(), To);
      i += To.size();
    } else {
      i += CharLengthAt(S, i, PathDBCSLeadBytes);
    }
  }
}

std::string AddPeriod(const std::string& S) {
  return (!S.empty() && static_cast<unsigned char>(S.back()) > '.') ? S + '.' : S;
}

bool TryStrToInt(const std::string& S, int32_t& Value) {
  size_t i = 0;
  const bool negative = i < S.size() && S[i] == '-';
  if (i < S.size() && (S[i] == '-' || S[i] == '+')) ++i;
  const bool hex = i < S.size() && S[i] == '$';
  if (hex) ++i;
  if (i == S.size()) return false;
  const uint64_t limit = hex ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
  uint64_t n = 0;
  for (; i < S.size(); ++i) {
    const char c = S[i];
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (hex && c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (hex && c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      return false;
    n = n * (hex ? 16 : 10) + static_cast<uint64_t>(digit);
    if (n > limit) return false;
  }
  const uint32_t bits = static_cast<uint32_t>(negative ? 0 - n : n);
  Value = static_cast<int32_t>(bits);
  return true;
}

}  // namespace cw
