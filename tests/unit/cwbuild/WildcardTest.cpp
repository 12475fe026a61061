// Wildcard file entries: the patterns, the files a search finds, the entries they become, and
// the faults of an entry that finds nothing, finds a folder or finds names Windows takes for one.
#include <gtest/gtest.h>

#include "CwbuildTestSupport.h"
#include "cwbuild/DescriptionError.h"
#include "cwbuild/Wildcard.h"

namespace cw::test {
namespace {

// Checks wildcard entries on two levels: WildcardMatch and HasWildcard directly on strings, then
// whole descriptions that are loaded against a small folder tree. The fixture writes the tree anew
// for each test, and Outcome turns a loaded description into a flat list of target names, folders
// and warnings, or into the error lines if loading fails. One table can thus hold both successful
// and refused entries. The last test looks at the loaded entries themselves, to see their fields
// and shared contents.
TEST(WildcardMatch, StarsAndQuestionMarksIgnoringLetterCase) {
  struct TCase {
    // Some pairs mark the edges: "*" also matches nothing at all, "?" needs exactly one character,
    // and "*" runs across a backslash, so "tests\*" covers deeper folders too. "*." wants a real
    // dot at the end, unlike in a Windows file search. "*a*b*c" against "xaybz" fails only at the
    // last letter, after both earlier stars have found a place.
    const char *Pattern, *Name;
    bool Matches;
  } cases[] = {
      {"*", "a.txt", true},         {"*", "", true},           {"*.txt", "A.TXT", true},
      {"*.txt", "a.txt.bak", false}, {"a?c", "abc", true},     {"a?c", "ac", false},
      {"*a*b*c", "xaybzc", true},   {"*a*b*c", "xaybz", false}, {"f??.dll", "foo.dll", true},
      {"tests\\*", "tests\\deep\\x.txt", true}, {"*.", "a", false}, {"", "", true}};
  for (const auto& c : cases) EXPECT_EQ(WildcardMatch(c.Pattern, c.Name), c.Matches) << c.Pattern << " " << c.Name;
  // A star after a slash counts, so the whole path may be passed, not just its last part.
  EXPECT_TRUE(HasWildcard("a/*.txt"));
  EXPECT_FALSE(HasWildcard("a/b.txt"));
}

class WildcardEntryTest : public TCwbuildTest {
protected:
  void SetUp() override {
    // The base class goes first, since the files below are written into the folder it provides.
    TCwbuildTest::SetUp();
    // Each file contains its own name, so no two have the same contents. The names mix letter
    // case, nested folders and a brace, which the expected lists below rely on.
    for (const char* name : {"app/a.txt", "app/b.TXT", "app/c.dll", "app/c.pdb", "app/sub/d.txt",
                             "app/sub/deep/e.txt", "app/sub/f.pdb", "app/tests/t.txt", "app/{x}.txt"})
      WriteFile(name, name);
    // Two nested folders without a file: a search for files alone passes them by, and only
    // CreateAllSubdirs brings them out.
    std::filesystem::create_directories(Dir / "app/empty/inner");
  }

  // The target names of the file entries (then "dir " and each added folder), or the error
  // lines; warnings are added as they stand.
  std::vector<std::string> Outcome(const std::string& Files) {
    std::vector<std::string> out;
    try {
      // Files is one or more JSON objects separated by commas, without the brackets around them.
      TBuildDescription d = Load(R"({"Setup": {"ProductName": "T"}, "Files": [)" + Files + "]}");
      for (const auto& f : d.Setup.ItemLists.Files) out.push_back(f.TargetName);
      for (const auto& dir : d.Setup.ItemLists.Dirs) out.push_back("dir " + dir.Name);
      // Warnings come last, so an entry that finds nothing but is allowed to yields a list with
      // just its warning.
      out.insert(out.end(), d.Warnings.begin(), d.Warnings.end());
    } catch (const EDescriptionError& e) {
      // Only errors in the description become lines. Another kind of exception leaves this
      // function and fails the test.
      out = e.Lines();
    }
    return out;
  }
};

TEST_F(WildcardEntryTest, EachCaseFindsItsFilesOrSaysWhyNot) {
  using V = std::vector<std::string>;
  // Expected is compared in order, so it also fixes the sorting: "sub\d.txt" precedes
  // "sub\deep\e.txt" because the dot sorts before "e", and "{" comes after the letters. An opening
  // brace in a found name is doubled, since a single one starts a constant such as {app}. In the
  // case with Excludes, "deep" drops a folder with its contents, and tests is not listed as an
  // empty folder although its only file is left out.
  struct TCase {
    std::string Files;
    V Expected;
  } cases[] = {
      // A plain pattern: files of one folder, sorted, letter case ignored; braces kept literal.
      {R"({"Source": "app/*.txt", "DestDir": "{app}"})", V{"{app}\\a.txt", "{app}\\b.TXT", "{app}\\{{x}.txt"}},
      // Recursion keeps the relative paths.
      {R"({"Source": "app/*.txt", "DestDir": "{app}\\Doc\\", "Recurse": true})",
       V{"{app}\\Doc\\a.txt", "{app}\\Doc\\b.TXT", "{app}\\Doc\\sub\\d.txt", "{app}\\Doc\\sub\\deep\\e.txt",
         "{app}\\Doc\\tests\\t.txt", "{app}\\Doc\\{{x}.txt"}},
      // Excludes: a name anywhere, a path below the folder; empty folders only when asked for.
      {R"({"Source": "app\\*", "DestDir": "{app}", "Recurse": true, "CreateAllSubdirs": true,
           "Excludes": ["*.pdb", "tests\\*", "{x}.txt", "deep"]})",
       V{"{app}\\a.txt", "{app}\\b.TXT", "{app}\\c.dll", "{app}\\sub\\d.txt", "dir {app}\\empty", "dir {app}\\empty\\inner"}},
      // Two entries that find the same file both install it.
      {R"({"Source": "app/c.*", "DestDir": "{app}", "Excludes": ["*.pdb"]}, {"Source": "app/c.dll", "TargetName": "{sys}\\c.dll", "Options": ["ffShared"]})",
       V{"{app}\\c.dll", "{sys}\\c.dll"}},
      {R"({"Source": "app/*.exe", "DestDir": "{app}"})",
       V{"desc.json: Files[0].Source: \"app/*.exe\" matches no file (subfolders are searched only with \"Recurse\": true); "
         "add \"SkipIfNoMatch\": true when that is expected"}},
      {R"({"Source": "app/*.exe", "DestDir": "{app}", "Recurse": true, "SkipIfNoMatch": true})",
       V{"desc.json: Files[0].Source: warning: \"app/*.exe\" matches no file"}},
      {R"({"Source": "app/sub", "TargetName": "{app}\\sub"})",
       V{"desc.json: Files[0].Source: \"app/sub\" is a folder; to add the files in it write \"app/sub/*\" and give their "
         "folder in DestDir (with \"Recurse\": true for its subfolders too)"}},
      {R"({"Source": "app/*/d.txt", "DestDir": "{app}"})",
       V{"desc.json: Files[0].Source: \"app/*/d.txt\": * and ? are allowed only in the last part of Source"}},
      {R"({"Source": "app/*.txt", "TargetName": "{app}\\a.txt"})",
       V{"desc.json: Files[0].TargetName: a wildcard entry installs every file it finds: give their folder in DestDir instead"}},
      {R"({"Source": "app/a.txt", "TargetName": "{app}\\a.txt", "Recurse": true})",
       V{"desc.json: Files[0].Recurse: only an entry whose Source has * or ? in its last part has Recurse (for example \"files/*\")"}},
      {R"({"Source": "app/*.txt", "DestDir": "{app}", "CreateAllSubdirs": true})",
       V{"desc.json: Files[0].CreateAllSubdirs: needs \"Recurse\": true (only a search of the subfolders finds them)"}},
      // Names that differ only in letter case are one file on Windows.
      {R"({"Source": "app/a.txt", "TargetName": "{app}\\A.TXT"}, {"Source": "app/*.txt", "DestDir": "{app}"})",
       V{"desc.json: Files[1].Source: \"{app}\\a.txt\" and \"{app}\\A.TXT\" (Files[0]) are one file on Windows, whose names "
         "ignore letter case; rename one or leave it out with Excludes"}},
  };
  // The entry's JSON is printed on failure, because the cases have no names of their own.
  for (const auto& c : cases) EXPECT_EQ(Outcome(c.Files), c.Expected) << c.Files;
}

TEST_F(WildcardEntryTest, NamesOfOneFolderThatDifferOnlyInLetterCaseAreAnError) {
  // The two names are separate files only where the file system tells letter case apart; elsewhere
  // the second write would hit the first file and there would be no clash to report.
  WriteFile("case/Readme.txt", "1");
  WriteFile("case/README.txt", "2");
  // Both names come from the same entry, so the message refers to Files[0] twice. README.txt is
  // the earlier one, as capitals sort first among names that are otherwise equal, and the later
  // Readme.txt is reported against it.
  EXPECT_EQ(Outcome(R"({"Source": "case/*", "DestDir": "{app}"})"),
            std::vector<std::string>{"desc.json: Files[0].Source: \"{app}\\Readme.txt\" and \"{app}\\README.txt\" (Files[0]) "
                                     "are one file on Windows, whose names ignore letter case; rename one or leave it out "
                                     "with Excludes"});
}

TEST_F(WildcardEntryTest, EveryFieldAppliesToEachFileAndIdenticalContentsAreStoredOnce) {
  // Two files with equal contents in different folders and a third that differs: three entries,
  // but only two contents to store.
  WriteFile("same/one.txt", "same words");
  WriteFile("same/sub/two.txt", "same words");
  WriteFile("same/three.txt", "other words");
  TBuildDescription d = Load(R"({"Setup": {"ProductName": "T"}, "Components": [{"Name": "main"}],
    "Files": [{"Source": "same/*", "DestDir": "{app}", "Recurse": true, "Components": "main",
               "Options": ["ffConfirmOverwrite"], "FileTime": "2024-05-01 10:00:00"}]})");
  const auto& files = d.Setup.ItemLists.Files;
  // The checks below index up to files[2], so a wrong count has to stop the test here.
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(files[0].TargetName, "{app}\\one.txt");
  // SourceName keeps the folder from Source, while the target starts below it: same/one.txt goes
  // to {app}\one.txt.
  EXPECT_EQ(files[0].SourceName, "same/one.txt");
  EXPECT_EQ(files[1].SourceName, "same/sub/two.txt");
  for (const auto& f : files) {
    EXPECT_EQ(f.Components, "main");
    EXPECT_TRUE(f.Options.Contains(ffConfirmOverwrite));
  }
  // Entries with equal contents share one DataIndex, so an index must not be taken as belonging to
  // a single file. The sorted order is one.txt, sub/two.txt, three.txt, which makes files[2] the
  // different one.
  EXPECT_EQ(files[0].DataIndex, files[1].DataIndex);  // one.txt and sub/two.txt
  EXPECT_NE(files[0].DataIndex, files[2].DataIndex);
  EXPECT_EQ(d.Locations.size(), 2u);
}

}  // namespace
}  // namespace cw::test
