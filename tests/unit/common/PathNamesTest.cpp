/*
 * Checks the path and text helpers on literal inputs, mostly as tables of input and expected
 * output. Several path helpers depend on the global PathDBCSLeadBytes, which decides whether a
 * 0x5C byte is a separator or the second half of a double-byte character. Tests that need lead
 * bytes add them through a scoped guard, so the next test finds the set as it was.
 */
#include "common/PathNames.h"
#include "common/TextHelpers.h"

#include <gtest/gtest.h>

#include "common/Locale.h"

namespace cw {
namespace {

// Shift-JIS style lead bytes 0x81..0x9F and 0xE0..0xFC; their trail bytes may be 0x5C ("\").
class ScopedShiftJisLeadBytes {
public:
  // Saved is copied before the body runs, so it holds the set without the bytes added here.
  ScopedShiftJisLeadBytes() : Saved(PathDBCSLeadBytes) {
    for (int c = 0x81; c <= 0x9F; ++c) PathDBCSLeadBytes.Include(static_cast<unsigned char>(c));
    for (int c = 0xE0; c <= 0xFC; ++c) PathDBCSLeadBytes.Include(static_cast<unsigned char>(c));
  }
  // Runs on an early exit from the test too, so the added bytes cannot leak into tests that expect
  // none.
  ~ScopedShiftJisLeadBytes() { PathDBCSLeadBytes = Saved; }

private:
  TLeadByteSet Saved;
};

// "\x95\x5C" is one double-byte character whose trail byte is a backslash.
const std::string Dbcs = "\x95\x5C";

TEST(PathNames, FirstCharactersCountADoubleByteCharacterAsOne) {
  ScopedShiftJisLeadBytes Lead;
  // Count is in characters, not bytes: two characters of "a" + Dbcs + "b" are three bytes. A lead
  // byte with nothing after it counts as one character, so "a\x95" is returned whole for 2.
  const struct {
    std::string In;
    size_t Count;
    std::string Out;
  } Cases[] = {
      {"abc", 5, "abc"},           {"abc", 2, "ab"},           {"a" + Dbcs + "b", 2, "a" + Dbcs},
      {"a" + Dbcs + "b", 1, "a"},  {"a\x95", 2, "a\x95"},      {"", 3, ""},
  };
  for (const auto& C : Cases) EXPECT_EQ(C.Out, FirstCharacters(C.In, C.Count, PathDBCSLeadBytes)) << C.In;
}

TEST(PathNames, FirstCharactersCountAUTF8CharacterAsOne) {
  // The set is passed to the function, so the global one stays untouched and no guard is needed.
  TLeadByteSet utf8;
  utf8.UTF8 = true;
  const std::string cyrillic = "\xD0\x9F", cjk = "\xE6\xB5\x8B", emoji = "\xF0\x9F\x98\x80";
  // In the first row three characters take 1 + 2 + 3 = 6 bytes. In the last, 0xE6 announces a
  // three-byte character, but a backslash cannot continue one, so 0xE6 counts alone and the
  // backslash is the second character.
  const struct {
    std::string In;
    size_t Count;
    std::string Out;
  } Cases[] = {
      {"a" + cyrillic + cjk + emoji, 3, "a" + cyrillic + cjk},
      {emoji + emoji, 1, emoji},
      {"a" + cjk.substr(0, 2), 2, "a" + cjk.substr(0, 2)},  // a cut character stays as it is
      {"\xE6\\b", 2, "\xE6\\"},                          // a damaged one never takes a separator
  };
  for (const auto& C : Cases) EXPECT_EQ(C.Out, FirstCharacters(C.In, C.Count, utf8)) << C.In;
}

TEST(PathNames, Backslashes) {
  // Add and Remove change at most one backslash: "a\\" with two at its end keeps one after Remove.
  // The UnlessRoot column differs from Remove just for "\" and "C:\", where cutting the backslash
  // would change which folder is meant.
  struct Case {
    const char* In;
    const char* Add;
    const char* Remove;
    const char* UnlessRoot;
  } cases[] = {
      {"", "", "", ""},
      {"\\", "\\", "", "\\"},
      {"C:", "C:\\", "C:", "C:"},
      {"C:\\", "C:\\", "C:", "C:\\"},
      {"C:\\dir", "C:\\dir\\", "C:\\dir", "C:\\dir"},
      {"C:\\dir\\", "C:\\dir\\", "C:\\dir", "C:\\dir"},
      {"\\\\", "\\\\", "\\", "\\"},
      {"a\\\\", "a\\\\", "a\\", "a\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.In);
    EXPECT_EQ(AddBackslash(c.In), c.Add);
    EXPECT_EQ(RemoveBackslash(c.In), c.Remove);
    EXPECT_EQ(RemoveBackslashUnlessRoot(c.In), c.UnlessRoot);
  }
  EXPECT_EQ(PathCombine("C:\\", "x"), "C:\\x");
  EXPECT_EQ(PathCombine("C:\\dir", "x"), "C:\\dir\\x");
}

TEST(PathNames, TrailByteIsNotABackslash) {
  ScopedShiftJisLeadBytes sjis;
  // The last byte of dir is 0x5C but belongs to the character before it, so AddBackslash must
  // still add one and RemoveBackslash must leave the path alone.
  const std::string dir = "C:\\" + Dbcs;
  EXPECT_EQ(AddBackslash(dir), dir + "\\");
  EXPECT_EQ(RemoveBackslash(dir), dir);
  EXPECT_EQ(RemoveBackslashUnlessRoot(dir), dir);
  EXPECT_EQ(RemoveBackslashUnlessRoot(dir + "\\"), dir);
  EXPECT_EQ(ExtractFileName(dir), Dbcs);
  EXPECT_EQ(ExtractFilePath(dir + "\\a.txt"), dir + "\\");
  EXPECT_EQ(ExtractFileDir(dir + "\\a.txt"), dir);
  // The bytes are 95 5C 5C. Just the last is a real backslash, so the replacement gives 95 5C 2F
  // and the character survives.
  std::string s = Dbcs + "\\";
  StringChange(s, "\\", "/");
  EXPECT_EQ(s, Dbcs + "/");
  // A lead byte at the very end stands alone.
  EXPECT_EQ(AddBackslash("C:\\\x95"), "C:\\\x95\\");
}

// The same bytes as above, now read singly: the final 0x5C is cut and 0x95 remains. This holds
// only while 0x95 is not in the global set, hence the guard's restore.
TEST(PathNames, WithoutLeadBytesEveryBackslashCounts) {
  EXPECT_EQ(RemoveBackslash("C:\\" + Dbcs), "C:\\\x95");
}

TEST(PathNames, Extract) {
  // Path keeps its closing separator and Dir drops it, except at a root such as "C:\". A colon
  // ends the path part as well, so "C:file.a.b" splits after "C:". A dot in a folder name is no
  // extension, and for a network path the drive is server and share together.
  struct Case {
    const char* In;
    const char* Path;
    const char* Name;
    const char* Ext;
    const char* Dir;
    const char* Drive;
  } cases[] = {
      {"C:\\dir\\file.txt", "C:\\dir\\", "file.txt", ".txt", "C:\\dir", "C:"},
      {"C:\\file", "C:\\", "file", "", "C:\\", "C:"},
      {"C:file.a.b", "C:", "file.a.b", ".b", "C:", "C:"},
      {"file", "", "file", "", "", ""},
      {"C:\\dir.x\\file", "C:\\dir.x\\", "file", "", "C:\\dir.x", "C:"},
      {"\\\\srv\\share\\dir\\f", "\\\\srv\\share\\dir\\", "f", "", "\\\\srv\\share\\dir",
       "\\\\srv\\share"},
      {"\\\\srv\\share", "\\\\srv\\", "share", "", "\\\\srv", "\\\\srv\\share"},
      {"\\\\f", "\\\\", "f", "", "\\\\", "\\\\f"},
      {"dir\\.ext", "dir\\", ".ext", ".ext", "dir", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.In);
    EXPECT_EQ(ExtractFilePath(c.In), c.Path);
    EXPECT_EQ(ExtractFileName(c.In), c.Name);
    EXPECT_EQ(ExtractFileExt(c.In), c.Ext);
    EXPECT_EQ(ExtractFileDir(c.In), c.Dir);
    EXPECT_EQ(ExtractFileDrive(c.In), c.Drive);
  }
  // The dot in the folder "a.b" must not be taken for the extension: without a dot in the file
  // name the new extension is appended.
  EXPECT_EQ(ChangeFileExt("C:\\a.b\\setup.exe", ".msg"), "C:\\a.b\\setup.msg");
  EXPECT_EQ(ChangeFileExt("C:\\a.b\\setup", ".msg"), "C:\\a.b\\setup.msg");
  EXPECT_EQ(ChangeFileExt("setup.exe", ""), "setup");
}

TEST(PathNames, ComparePathsFoldsOnlyAsciiLetters) {
  EXPECT_EQ(ComparePaths("C:\\Program Files", "c:\\PROGRAM FILES"), 0);
  EXPECT_NE(ComparePaths("C:\\a", "C:\\b"), 0);
  // This proves folding also decides the order: unfolded, "a" (97) would sort after "B" (66).
  EXPECT_LT(ComparePaths("C:\\a", "C:\\B"), 0);
  EXPECT_NE(ComparePaths("\xC4", "\xE4"), 0);  // not an A..Z letter: no folding
}

// AddQuotes trims first and quotes only text with a space that is not already quoted at both ends.
// RemoveQuotes strips the whole run of quotes at either end but keeps one inside.
TEST(PathNames, QuotesAndTrim) {
  EXPECT_EQ(AddQuotes("  C:\\Program Files\\a.exe "), "\"C:\\Program Files\\a.exe\"");
  EXPECT_EQ(AddQuotes("\"C:\\Program Files\\a.exe\""), "\"C:\\Program Files\\a.exe\"");
  EXPECT_EQ(AddQuotes("C:\\a.exe"), "C:\\a.exe");
  EXPECT_EQ(AddQuotes("\"a b"), "\"\"a b\"");
  EXPECT_EQ(AddQuotes(""), "");
  EXPECT_EQ(RemoveQuotes("\"\"a \"b\"\"\""), "a \"b");
  EXPECT_EQ(RemoveQuotes("\"\"\""), "");
  EXPECT_EQ(Trim("\t\r\n a b \x01"), "a b");
  EXPECT_EQ(TrimLeft("  a "), "a ");
  EXPECT_EQ(TrimRight("  a "), "  a");
}

TEST(PathNames, StringChange) {
  struct Case {
    const char* In;
    const char* From;
    const char* To;
    const char* Out;
  } cases[] = {
      {"a%1b%1", "%1", "X", "aXbX"},
      {"aaa", "a", "aa", "aaaaaa"},  // continues after the inserted
                                     // text
      {"abab", "ab", "", ""},
      {"abc", "", "x", "abc"},
      {"ABC", "b", "x", "ABC"},
  };
  for (const Case& c : cases) {
    // StringChange edits its argument in place, so each case works on a copy.
    std::string s = c.In;
    StringChange(s, c.From, c.To);
    EXPECT_EQ(s, c.Out) << c.In;
  }
}

// The last character decides by its code: "!" (33), ")" (41) and "." (46) end the text already,
// while digits and letters lie above "." and get a period.
TEST(PathNames, AddPeriod) {
  EXPECT_EQ(AddPeriod("Done"), "Done.");
  EXPECT_EQ(AddPeriod("Code 5"), "Code 5.");
  EXPECT_EQ(AddPeriod("Done."), "Done.");
  EXPECT_EQ(AddPeriod("Done!"), "Done!");
  EXPECT_EQ(AddPeriod("(x)"), "(x)");
  EXPECT_EQ(AddPeriod(""), "");
  EXPECT_EQ(AddPeriod("x/"), "x/.");  // "/" is code 47, above "."
}

}  // namespace
}  // namespace cw

namespace cw {
namespace {

TEST(TextHelpers, TryStrToInt) {
  // "$" marks hexadecimal, with a sign before it if there is one. Hexadecimal may fill all 32
  // bits, so "$ffffffff" is -1, while decimal 2147483648 is already too large.
  struct Case {
    const char* S;
    bool Ok;
    int32_t Value;
  } cases[] = {
      {"0", true, 0},
      {"42", true, 42},
      {"-17", true, -17},
      {"+5", true, 5},
      {"$1F", true, 31},
      {"$ffffffff", true, -1},
      {"-$10", true, -16},
      {"2147483647", true, INT32_MAX},
      {"-2147483648", true, INT32_MIN},
      {"2147483648", false, 0},
      {"$100000000", false, 0},
      {"", false, 0},
      {"-", false, 0},
      {"$", false, 0},
      {"1x", false, 0},
      {" 1", false, 0},
      {"yes", false, 0},
      {"12a", false, 0},
  };
  for (const Case& c : cases) {
    // 99 is a marker: after a failed conversion it must still be there, which shows that the
    // output is left unwritten.
    int32_t v = 99;
    EXPECT_EQ(TryStrToInt(c.S, v), c.Ok) << c.S;
    EXPECT_EQ(v, c.Ok ? c.Value : 99) << c.S;
  }
}

TEST(PathNames, DeletionReachesRootForDrivesRootsAndEmptyDirectories) {
  // For a file or a pattern the folder that holds it counts, so "C:\file.txt" reaches the root. A
  // directory counts itself, so "C:\App" does not. Names without a folder, and "\Windows" without
  // a drive, are answered as reaching it.
  struct TCase {
    const char* Name;
    bool IsDir, Reaches;
  };
  const TCase Cases[] = {
      {"C:\\App\\*.tmp", false, false}, {"C:\\App", true, false},        {"\\\\srv\\share\\d\\*", false, false},
      {"sub\\*", false, false},         {"C:\\*", false, true},          {"C:\\", true, true},
      {"C:", true, true},               {"\\*", false, true},            {"\\Windows", true, true},
      {"*", false, true},               {"", true, true},                {"\\\\srv\\share\\*", false, true},
      {"C:\\file.txt", false, true},
  };
  for (const TCase& C : Cases) EXPECT_EQ(DeletionReachesRoot(C.Name, C.IsDir), C.Reaches) << C.Name << " " << C.IsDir;
}

}  // namespace
}  // namespace cw
