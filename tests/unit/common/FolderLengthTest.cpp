// How long the application folder may be for the files and folders a setup puts below it.
#include "common/FolderLength.h"

#include <gtest/gtest.h>

#include "setupdata/Messages.h"

namespace cw {
namespace {

TSetupData DataWith(std::vector<std::string> Files, std::vector<std::string> Dirs = {}) {
  TSetupData d;
  for (const std::string& name : Files) {
    TFileItem f;
    f.TargetName = name;
    d.ItemLists.Files.push_back(f);
  }
  for (const std::string& name : Dirs) {
    TDirItem dir;
    dir.Name = name;
    d.ItemLists.Dirs.push_back(dir);
  }
  return d;
}

TEST(FolderLength, TheLongestPathBelowTheFolderDecides) {
  const std::string name40(40, 'n');
  struct { TSetupData Data; size_t Most; } cases[] = {
      {DataWith({}), 246},                                   // the uninstaller's files
      {DataWith({"{app}\\" + name40}), 259 - 41},
      {DataWith({"{APP}\\sub\\a.txt"}), 259 - 1 - 4 - 12},  // its temporary file is longer than its name
      {DataWith({"{sys}\\" + name40 + name40}), 246},        // not below the folder
      {DataWith({}, {"{app}\\" + name40 + name40 + name40}), 247 - 121},  // a folder must be creatable
      {DataWith({"{app}\\Данные\\文件😀.txt"}), 259 - 1 - 7 - 12},  // counted as Windows counts: the emoji twice
      {DataWith({"{app}\\" + std::string(300, 'x')}), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(MaxAppDirLength(c.Data), c.Most);
}

TEST(FolderLength, AFolderTooLongGetsTheMessageWithTheLengthItMayHave) {
  MessageTable.Texts[msgDirTooLong] = "%1 too long, at most %2";
  const TSetupData d = DataWith({"{app}\\" + std::string(200, 'f')});
  EXPECT_EQ(AppDirLengthProblem("C:\\" + std::string(55, 'd'), d), "");
  EXPECT_EQ(AppDirLengthProblem("C:\\" + std::string(55, 'd') + "\\", d), "");  // a trailing backslash is no character of it
  // Cyrillic letters count once each, though UTF-8 takes two bytes for them.
  EXPECT_EQ(AppDirLengthProblem("C:\\" + std::string(54, 'd') + "Я", d), "");
  EXPECT_EQ(AppDirLengthProblem("C:\\" + std::string(56, 'd'), d), "C:\\" + std::string(56, 'd') + " too long, at most 58");
  FreeMessageTable();
}

}  // namespace
}  // namespace cw
