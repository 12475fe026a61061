#include "install/WinInit.h"

#include <cstddef>

#include "common/TextHelpers.h"

namespace cw {

namespace {

constexpr const char* LineEnd = "\r\n";
constexpr const char* RenameSection = "[rename]";

std::vector<std::string> SplitLines(const std::string& Text) {
  std::vector<std::string> Lines;
  size_t Start = 0;
  while (Start < Text.size()) {
    size_t End = Text.find_first_of("\r\n", Start);
    if (End == std::string::npos) {
      Lines.push_back(Text.substr(Start));
      break;
    }
    Lines.push_back(Text.substr(Start, End - Start));
    // CR LF counts as one line end: "a\r\n\r\nb" gives "a", "" and "b". A line end at the very end
    // of the text adds no empty line.
    Start = End + (Text.compare(End, 2, "\r\n") == 0 ? 2 : 1);
  }
  return Lines;
}

bool StartsSection(const std::string& Line) {
  std::string T = TrimLeft(Line);
  return !T.empty() && T[0] == '[';
}

bool IsRenameSectionLine(const std::string& Line) {
  if (Line.size() != std::char_traits<char>::length(RenameSection)) return false;
  for (size_t I = 0; I < Line.size(); ++I) {
    char C = Line[I];
    if (C >= 'A' && C <= 'Z') C = static_cast<char>(C - 'A' + 'a');
    if (C != RenameSection[I]) return false;
  }
  return true;
}

}  // namespace

std::string WinInitRenameLine(const TWinInitRename& Rename) {
  return (Rename.Target.empty() ? std::string("NUL") : Rename.Target) + "=" + Rename.Source;
}

std::string AddWinInitRenames(const std::string& WinInitText, const std::vector<TWinInitRename>& Renames) {
  const std::vector<std::string> Lines = SplitLines(WinInitText);
  std::string Out;
  bool InRenameSection = false;
  size_t I = 0;
  // Copy up to the section that follows the rename section; that one's header waits.
  for (; I < Lines.size(); ++I) {
    if (StartsSection(Lines[I])) {
      if (InRenameSection) break;
      if (IsRenameSectionLine(Lines[I])) InRenameSection = true;
    }
    Out += Lines[I] + LineEnd;
  }
  // Without a rename section the first loop has copied the whole text, so the new header lands at
  // the end.
  if (!InRenameSection) Out += std::string(RenameSection) + LineEnd;
  for (const TWinInitRename& R : Renames) Out += WinInitRenameLine(R) + LineEnd;
  for (; I < Lines.size(); ++I) Out += Lines[I] + LineEnd;
  return Out;
}

}  // namespace cw
