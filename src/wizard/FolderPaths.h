#pragma once
// The path arithmetic of the folder and drive controls, without the file system: the chain of
// items a directory list shows for a directory, the folder an item stands for, the depth of a
// directory, and the shortening of a path with "...\" until it fits a width.
#include <functional>
#include <string>
#include <vector>

namespace cw {

// The kind of a directory list item: a subdirectory, an ancestor (or the root), the directory.
enum TDirItemKind { dikClosed = 0, dikOpen = 1, dikCurrent = 2 };

struct TDirChainItem {
  std::string Text;
  TDirItemKind Kind;
};

// "C:\" of "C:\Dir", "\\server\share\" of "\\server\share\Dir".
std::string DirectoryRoot(const std::string& Directory);

// The items from the root down to Directory itself: for C:\A\B "C:\" and "A" (open) and "B"
// (current); for a UNC path the "\\server\share\" root first.
std::vector<TDirChainItem> DirectoryChain(const std::string& Directory);

// Number of "\" in P with one appended when missing, less 3 for a UNC path: C:\ = 1,
// C:\A = 2, \\server\share\A = 2.
int DirectoryLevel(const std::string& P);

// The folder item Index of a list showing Directory stands for (Text and Kind are the item's).
std::string DirectoryItemPath(const std::string& Directory, int Index, TDirItemKind Kind,
                              const std::string& Text);

// One step of shortening: drops the first directory of S, leaving "...\" in its place.
void DropFirstDirectory(std::string& S);

// Path shortened with "...\" from the front of its directory until TextWidth reports at most
// MaxWidth; the name is never cut, so the result can still be wider.
std::string FitPathToWidth(const std::string& Path, const std::function<int(const std::string&)>& TextWidth,
                           int MaxWidth);

}  // namespace cw
