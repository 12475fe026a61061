#pragma once
// File name patterns and the search a wildcard file entry makes on the build machine: "*" stands
// for any run of characters, "?" for one; letters compare without regard to case, as Windows
// compares file names, so that a description finds the same files on every build machine.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace cw {

bool HasWildcard(std::string_view Text);
bool WildcardMatch(std::string_view Pattern, std::string_view Name);

// A path of the build machine from its UTF-8 text and back (on Windows the narrow form of a path
// is the ANSI code page, which cannot hold every name). Both "\" and "/" separate folders, so
// that a description written on Windows builds anywhere.
std::filesystem::path PathOfUtf8(const std::string& Text);
std::string Utf8OfPath(const std::filesystem::path& Path);

struct TFileSearch {
  std::filesystem::path Folder;  // where the search starts
  std::string Pattern;           // matched against file names
  bool Recurse = false;          // also in the subfolders, at any depth
  // Left out: a pattern with a folder separator ("\" or "/") is matched against the path
  // relative to Folder ("tests\*" leaves out everything below tests), one without against the
  // name of every file and folder ("*.pdb", "obj"); a folder left out is not searched.
  std::vector<std::string> Excludes;
};

struct TFoundFiles {
  // Paths relative to the search folder with "\" between their parts, sorted by part (letter case
  // ignored first).
  std::vector<std::string> Files;
  std::vector<std::string> Folders;  // every subfolder searched (with Recurse), sorted alike
};

// Raises Exception when a folder cannot be read. Links to folders are not followed, so a link
// that points up the tree cannot make the search endless.
TFoundFiles FindFiles(const TFileSearch& Search);

// The order FindFiles sorts in: part by part, letter case ignored, then byte for byte.
bool RelativePathLess(const std::string& A, const std::string& B);

}  // namespace cw
