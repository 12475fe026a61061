#include "common/PathNames.h"

#include "common/Locale.h"

namespace cw {

namespace {

size_t CharLen(const std::string& S, size_t I) { return CharLengthAt(S, I, PathDBCSLeadBytes); }

// Start positions of the last and the second-to-last characters (npos when absent).
struct TLastChars {
  size_t Last = std::string::npos, BeforeLast = std::string::npos;
};

TLastChars LastChars(const std::string& S) {
  TLastChars r;
  for (size_t i = 0; i < S.size(); i += CharLen(S, i)) {
    r.BeforeLast = r.Last;
    r.Last = i;
  }
  return r;
}

bool IsSingleByteChar(const std::string& S, size_t Pos, char C) {
  return Pos != std::string::npos && S[Pos] == C && CharLen(S, Pos) == 1;
}

}  // namespace

bool PathEndsWithBackslash(const std::string& S) {
  return IsSingleByteChar(S, LastChars(S).Last, '\\');
}

std::string AddBackslash(const std::string& S) {
  return (S.empty() || PathEndsWithBackslash(S)) ? S : S + '\\';
}

std::string RemoveBackslash(const std::string& S) {
  return PathEndsWithBackslash(S) ? S.substr(0, S.size() - 1) : S;
}

std::string RemoveBackslashUnlessRoot(const std::string& S) {
  const TLastChars c = LastChars(S);
  if (c.BeforeLast == std::string::npos) return S;  // fewer than 2 characters
  if (!IsSingleByteChar(S, c.Last, '\\') || IsSingleByteChar(S, c.BeforeLast, ':')) return S;
  return S.substr(0, S.size() - 1);
}

std::string PathCombine(const std::string& Dir, const std::string& Name) {
  return AddBackslash(Dir) + Name;
}

size_t PathLastDelimiter(const std::string& Delimiters, const std::string& S) {
  size_t found = std::string::npos;
  for (size_t i = 0; i < S.size(); i += CharLen(S, i))
    if (CharLen(S, i) == 1 && Delimiters.find(S[i]) != std::string::npos) found = i;
  return found;
}

std::string ExtractFilePath(const std::string& S) {
  const size_t p = PathLastDelimiter("\\:", S);
  return p == std::string::npos ? std::string() : S.substr(0, p + 1);
}

std::string ExtractFileName(const std::string& S) {
  const size_t p = PathLastDelimiter("\\:", S);
  return p == std::string::npos ? S : S.substr(p + 1);
}

std::string ExtractFileExt(const std::string& S) {
  const size_t p = PathLastDelimiter(".\\:", S);
  return (p != std::string::npos && S[p] == '.') ? S.substr(p) : std::string();
}

std::string ChangeFileExt(const std::string& S, const std::string& Ext) {
  const size_t p = PathLastDelimiter(".\\:", S);
  return ((p != std::string::npos && S[p] == '.') ? S.substr(0, p) : S) + Ext;
}

std::string ExtractFileDir(const std::string& S) {
  const size_t p = PathLastDelimiter("\\:", S);
  if (p == std::string::npos) return std::string();
  if (S[p] == '\\' && p > 0) {
    const size_t before = LastChars(S.substr(0, p)).Last;
    if (!IsSingleByteChar(S, before, '\\') && !IsSingleByteChar(S, before, ':'))
      return S.substr(0, p);
  }
  return S.substr(0, p + 1);
}

std::string ExtractFileDrive(const std::string& S) {
  if (S.size() >= 2 && S[1] == ':' && CharLen(S, 0) == 1) return S.substr(0, 2);
  if (S.size() >= 2 && S[0] == '\\' && S[1] == '\\') {
    int separators = 0;
    for (size_t i = 2; i < S.size(); i += CharLen(S, i))
      if (IsSingleByteChar(S, i, '\\') && ++separators == 2) return S.substr(0, i);
    return S;
  }
  return std::string();
}

int ComparePaths(const std::string& A, const std::string& B) {
  auto lower = [](std::string s) {
    for (size_t i = 0; i < s.size(); i += CharLen(s, i))
      if (s[i] >= 'A' && s[i] <= 'Z') s[i] = static_cast<char>(s[i] - 'A' + 'a');
    return s;
  };
  return AnsiCompareStr(lower(A), lower(B));
}

bool DeletionReachesRoot(const std::string& Name, bool IsDir) {
  const std::string Dir = RemoveBackslash(IsDir ? Name : ExtractFilePath(Name));
  const std::string Drive = ExtractFileDrive(Dir);
  if (Drive.empty()) return Dir.empty() || Dir[0] == '\\';
  return Dir.size() <= Drive.size();
}

}  // namespace cw
