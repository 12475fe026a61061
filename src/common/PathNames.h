#pragma once
// Path helpers. All of them treat a DBCS lead byte (PathDBCSLeadBytes) and the byte after it as
// one character, so a trail byte that happens to be "\" is never taken for a separator.
// Stored directories have no trailing backslash except at a drive root.
#include <cstddef>
#include <string>

#include "common/TextHelpers.h"  // the text helpers that go with paths (AddQuotes, AddPeriod, ...)

namespace cw {

std::string AddBackslash(const std::string& S);     // S + "\" unless empty or ending in "\"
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

// The directory a deletion of Name works in (Name itself with IsDir, else the part before its
// file name or pattern) is a drive root, has no drive and starts at a root ("\*"), or is empty.
bool DeletionReachesRoot(const std::string& Name, bool IsDir);

// Compares after lower-casing the letters A..Z, then in the locale's order; 0 when equal.
int ComparePaths(const std::string& A, const std::string& B);

}  // namespace cw
