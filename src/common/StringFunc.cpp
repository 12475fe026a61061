#include "common/StringFunc.h"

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
  if (r.find(' ') != std::string::npos && (r.front() != '"' || r.back() != '"'))
    r = '"' + r + '"';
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
      // Skipping the inserted text keeps it from being searched again, so replacing "a" with "aa"
      // comes to an end.
      i += To.size();
    } else {
      i += CharLengthAt(S, i, PathDBCSLeadBytes);
    }
  }
}

std::string AddPeriod(const std::string& S) {
  return (!S.empty() && static_cast<unsigned char>(S.back()) > '.') ? S + '.' : S;
}

}  // namespace cw
