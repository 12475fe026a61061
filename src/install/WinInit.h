#pragma once
// The "[rename]" section of WININIT.INI, which the Windows 95 family carries out at the next
// start: lines "target=source" with short (8.3) names; the target "NUL" deletes the source.
// Adding entries is a pure text transformation here; the Windows layer reads and writes the file.
#include <string>
#include <vector>

namespace cw {

struct TWinInitRename {
  std::string Target;  // short name; empty: delete Source
  std::string Source;  // short name
};

// "Target=Source", or "NUL=Source" for an empty Target.
std::string WinInitRenameLine(const TWinInitRename& Rename);

// WININIT.INI's text (empty when there is no file) with Renames added at the end of its first
// "[rename]" section (after any blank lines of that section), or under a new "[rename]" header at
// the end. Lines may end in CR LF, LF or CR; the result's lines all end in CR LF.
std::string AddWinInitRenames(const std::string& WinInitText, const std::vector<TWinInitRename>& Renames);

}  // namespace cw
