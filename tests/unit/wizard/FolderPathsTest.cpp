// The path arithmetic of the folder controls: the chain of a directory, its depth, the folder
// an item stands for, and shortening a path to a width.
#include "wizard/FolderPaths.h"

#include <gtest/gtest.h>

namespace cw {
namespace {

// Writes a chain as text(kind)| per item, so one string comparison covers texts, kinds and order.
// The last item has kind 2, those above it kind 1.
std::string ChainText(const std::string& Directory) {
  std::string s;
  for (const TDirChainItem& item : DirectoryChain(Directory))
    s += item.Text + "(" + std::to_string(item.Kind) + ")|";
  return s;
}

TEST(FolderPaths, ChainLevelAndItemPaths) {
  EXPECT_EQ(ChainText("C:\\"), "C:\\(2)|");
  EXPECT_EQ(ChainText("C:\\Windows\\System"), "C:\\(1)|Windows(1)|System(2)|");
  EXPECT_EQ(ChainText("\\\\server\\share\\A"), "\\\\server\\share\\(1)|A(2)|");
  // Server and share form a single root item, which gets a closing backslash even if the input has
  // none.
  EXPECT_EQ(ChainText("\\\\server\\share"), "\\\\server\\share\\(2)|");

  // The level equals the number of chain items, so a root is 1.
  EXPECT_EQ(DirectoryLevel("C:\\"), 1);
  EXPECT_EQ(DirectoryLevel("C:\\A"), 2);
  EXPECT_EQ(DirectoryLevel("\\\\server\\share\\A"), 2);

  const std::string dir = "C:\\A\\B\\C";
  // Open and current items cut the directory at their index; a closed item is a subfolder, and its
  // text is appended to the directory.
  EXPECT_EQ(DirectoryItemPath(dir, 0, dikOpen, "C:\\"), "C:\\");
  EXPECT_EQ(DirectoryItemPath(dir, 1, dikOpen, "A"), "C:\\A");
  EXPECT_EQ(DirectoryItemPath(dir, 2, dikOpen, "B"), "C:\\A\\B");
  EXPECT_EQ(DirectoryItemPath(dir, 3, dikCurrent, "C"), dir);
  EXPECT_EQ(DirectoryItemPath(dir, 4, dikClosed, "Sub"), "C:\\A\\B\\C\\Sub");
  EXPECT_EQ(DirectoryItemPath("C:\\", 1, dikClosed, "Sub"), "C:\\Sub") << "no doubled backslash";
}

TEST(FolderPaths, FitPathToWidthDropsDirectoriesFromTheFront) {
  // One pixel per character, so the widths are the lengths.
  auto width = [](const std::string& S) { return static_cast<int>(S.size()); };
  const std::string path = "C:\\Program Files\\Company\\App\\data\\file.txt";
  const char* expected[] = {
      "C:\\Program Files\\Company\\App\\data\\file.txt",
      "C:\\...\\Company\\App\\data\\file.txt",
      "C:\\...\\App\\data\\file.txt",
      "C:\\...\\data\\file.txt",
      "C:\\...\\file.txt",
      "...\\file.txt",
      "file.txt",
  };
  // Each text's own length is the width allowed, so it just fits while the longer one before it
  // does not. This walks through the stages one by one.
  for (const char* e : expected) {
    const std::string fitted = FitPathToWidth(path, width, static_cast<int>(std::string(e).size()));
    EXPECT_EQ(fitted, e);
  }
  EXPECT_EQ(FitPathToWidth(path, width, 1), "file.txt") << "the name is never cut";
  EXPECT_EQ(FitPathToWidth("file.txt", width, 1), "file.txt");
  // A path without a drive letter keeps one leading backslash as its root. The result is exactly 8
  // wide; at 5 even "\...\f" with 6 is too long, so the root goes too.
  EXPECT_EQ(FitPathToWidth("\\\\srv\\share\\a\\f", width, 8), "\\...\\a\\f");
  EXPECT_EQ(FitPathToWidth("\\\\srv\\share\\a\\f", width, 5), "...\\f");
}

}  // namespace
}  // namespace cw
