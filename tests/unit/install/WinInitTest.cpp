/*
 * Checks the text rewrite that adds entries to the [rename] section, creating the section at the
 * end when there is none. The cases give the whole text before and after, so line ends and the
 * place of the new lines are compared too.
 */
#include "install/WinInit.h"

#include <gtest/gtest.h>

namespace cw {
namespace {

const TWinInitRename Entry{"C:\\APP\\MAIN.EXE", "C:\\APP\\CW-0K3Q9.TMP"};
// The target stands left of the equals sign and the present name right of it.
const std::string EntryLine = "C:\\APP\\MAIN.EXE=C:\\APP\\CW-0K3Q9.TMP\r\n";

struct TWinInitCase {
  const char* Name;
  std::string Before;
  std::string After;
};

class WinInitRewrite : public ::testing::TestWithParam<TWinInitCase> {};

TEST_P(WinInitRewrite, AddsTheEntryAtTheEndOfTheRenameSection) {
  EXPECT_EQ(AddWinInitRenames(GetParam().Before, {Entry}), GetParam().After);
}

// An entry goes after the section's last line, just before the next header, even an indented one.
// A header counts as rename only at the start of its line, in any case of letters. A last line
// without an end gets one, and a lone CR or LF becomes CR LF.
INSTANTIATE_TEST_SUITE_P(
    Cases, WinInitRewrite,
    ::testing::Values(
        TWinInitCase{"NoFile", "", "[rename]\r\n" + EntryLine},
        TWinInitCase{"NoRenameSection", "[other]\r\nx=1\r\n", "[other]\r\nx=1\r\n[rename]\r\n" + EntryLine},
        TWinInitCase{"EntriesKeptAndNextSectionAfter", "[rename]\r\nA=B\r\n[other]\r\nk=v\r\n",
                     "[rename]\r\nA=B\r\n" + EntryLine + "[other]\r\nk=v\r\n"},
        TWinInitCase{"AfterTheSectionsBlankLines", "[Rename]\r\nA=B\r\n\r\n  [other]\r\n",
                     "[Rename]\r\nA=B\r\n\r\n" + EntryLine + "  [other]\r\n"},
        TWinInitCase{"SectionNameInAnyCase", "[RENAME]\r\nNUL=C:\\X.TMP", "[RENAME]\r\nNUL=C:\\X.TMP\r\n" + EntryLine},
        TWinInitCase{"OnlyTheFirstRenameSection", "[rename]\r\nA=B\r\n[rename]\r\nC=D\r\n",
                     "[rename]\r\nA=B\r\n" + EntryLine + "[rename]\r\nC=D\r\n"},
        // an indented header starts a section but is not the rename section
        TWinInitCase{"IndentedHeaderIsNotRename", " [rename]\r\nA=B\r\n",
                     " [rename]\r\nA=B\r\n[rename]\r\n" + EntryLine},
        TWinInitCase{"UnixAndOldMacLineEnds", "[rename]\nA=B\r[x]\n", "[rename]\r\nA=B\r\n" + EntryLine + "[x]\r\n"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(WinInit, EmptyTargetDeletesAndSeveralEntriesKeepTheirOrder) {
  EXPECT_EQ(WinInitRenameLine({"", "C:\\WINDOWS\\CW-00001.TMP"}), "NUL=C:\\WINDOWS\\CW-00001.TMP");
  // The first entry has no target and becomes a NUL line; the second renames C to B.
  EXPECT_EQ(AddWinInitRenames("[rename]\r\n", {{"", "A"}, {"B", "C"}}), "[rename]\r\nNUL=A\r\nB=C\r\n");
}

}  // namespace
}  // namespace cw
