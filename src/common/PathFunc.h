#pragma once
// Path helpers. All of them treat a DBCS lead byte (PathDBCSLeadBytes) and the byte after it as
// one character, so a trail byte that happens to be "\" is never taken for a separator.
// Stored directories have no trailing backslash except at a drive root.
// Also the small text helpers that go with paths: trimming, quoting, replacing, periods.
#include <cstddef>
#include <string>

namespace cw {

std::string AddBackslash(const std::string& S);  // S + "\" unless empty or ending in "\"
std::string RemoveBackslash(const std::string& S);  // without one trailing "\"
// Without one trailing "\", except for a drive root ("C:\") and a lone "\".
std::string RemoveBackslashUnlessRoot(const std::string& S);
// Dir + Name, with a "\" between them only when Dir does not end in one.
std::string PathCombine(const std::string& Dir, const std::string& Name);

bool PathEndsWithBackslash(const std::string& S);
// Position of the last character of S that is one of Delimiters (single-byte characters only),
// or npos.
size_t PathLastDelimiter(const std::string& Delimiters, const std::string& S);

std::string ExtractFilePath(const std::string& S);  // up to and including the last "\" or ":"
std::string ExtractFileName(const std::string& S);  // after the last "\" or ":"
std::string ExtractFileExt(const std::string& S);   // from the last "." of the name, or empty
std::string ChangeFileExt(const std::string& S, const std::string& Ext);
// Before the last "\" or ":", keeping the "\" of a root ("C:\", "\\").
std::string ExtractFileDir(const std::string& S);
// "C:" of "C:\dir", "\\server\share" of "\\server\share\dir"; otherwise empty.
std::string ExtractFileDrive(const std::string& S);

// Compares after lower-casing the letters A..Z, then in the locale's order; 0 when equal.
int ComparePaths(const std::string& A, const std::string& B);

// ---- Text ----

// Without leading / trailing characters up to and including the space.
std::string Trim(const std::string& S);
std::string TrimLeft(const std::string& S);
std::string TrimRight(const std::string& S);

// Trimmed S, enclosed in double quotes when it contains a space and is not already enclosed.
std::string AddQuotes(const std::string& S);
// S without all its leading and all its trailing double quotes.
std::string RemoveQuotes(const std::string& S);

// Replaces every occurrence of From (case-sensitive), left to right, continuing after each
// inserted To. DBCS-aware: a match never starts on a trail byte. An empty From changes nothing.
void StringChange(std::string& S, const std::string& From, const std::string& To);

// S + "." when S is not empty and its last character's code is above that of "."; so a text
// ending in a letter or digit gains a period and one ending in ".", "!" or ")" does not.
std::string AddPeriod(const std::string& S);

}  // namespace cw
