// Temporary files beside a destination: the rename through the still-open handle, and the cases
// in which it declines so that the caller renames by name.
#include "install/win/TempFiles.h"

#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "common/RunState.h"
#include "common/win/FileSystem.h"

namespace cw::test {
namespace {

// The text goes in at the handle's current position, so a second call continues after the first.
// ASSERT_TRUE leaves just this helper: a failed write marks the test as failed, but the calling
// test goes on.
void WriteAll(HANDLE File, const std::string& Text) {
  DWORD Written = 0;
  ASSERT_TRUE(WriteFile(File, Text.data(), static_cast<DWORD>(Text.size()), &Written, nullptr));
}

TEST(TempFiles, AnOpenTemporaryFileIsRenamedThroughItsHandle) {
  TTempDir Dir;
  TUniqueFile Temp = CreateUniqueFile(AddBackslash(Dir.Path), ".tmp", true);
  WriteAll(Temp.Handle.Get(), "complete");
  // The handle stays open across the rename and keeps its position after the 8 bytes of
  // "complete", which is why the second write lands behind them and not at the start.
  ASSERT_TRUE(RenameOpenFile(Temp.Handle.Get(), Dir.File("Program.dll")));
  // The handle still writes to the same file, now under its new name.
  WriteAll(Temp.Handle.Get(), " and more");
  Temp.Handle.Reset();
  EXPECT_FALSE(FileOrDirExists(Temp.Name));
  EXPECT_EQ("complete and more", ReadFileText(Dir.File("Program.dll")));
}

TEST(TempFiles, TheRenameThroughTheHandleDeclinesWhereTheNameMustBeUsed) {
  TTempDir Dir;
  Dir.Write("taken.dll", "older file");
  CreateDirectoryA(Dir.File("sub").c_str(), nullptr);
  const struct {
    const char* Case;
    std::string NewName;
  } Cases[] = {
      {"an existing file is never replaced", Dir.File("taken.dll")},
      {"a name the system would trim", Dir.File("trailing.")},
      {"a part the system would trim", Dir.File("sub.\\x.dll")},
      {"a relative name", "x.dll"},
      {"a name in the system's long form", "\\\\?\\" + Dir.File("long.dll")},
      {"a directory that does not exist", Dir.File("missing\\x.dll")},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Case);
    TUniqueFile Temp = CreateUniqueFile(AddBackslash(Dir.Path), ".tmp", true);
    // A decline must leave the temporary file under its old name, since the caller still has to
    // rename it by name; the check after the handle is closed shows this.
    EXPECT_FALSE(RenameOpenFile(Temp.Handle.Get(), C.NewName));
    Temp.Handle.Reset();
    EXPECT_TRUE(FileOrDirExists(Temp.Name));
    DeleteFileA(Temp.Name.c_str());
  }
  EXPECT_EQ("older file", ReadFileText(Dir.File("taken.dll")));
}

TEST(TempFiles, OnTheWindows95FamilyTheRenameDeclines) {
  TTempDir Dir;
  TUniqueFile Temp = CreateUniqueFile(AddBackslash(Dir.Path), ".tmp", true);
  // The flag is faked on whatever system runs the test. The second call, with the same handle and
  // name, succeeds once the flag is back, so the first refusal came from the flag alone.
  const bool WasNT = Platform.OnNTPlatform;
  Platform.OnNTPlatform = false;
  EXPECT_FALSE(RenameOpenFile(Temp.Handle.Get(), Dir.File("b.dll")));
  Platform.OnNTPlatform = WasNT;
  EXPECT_TRUE(RenameOpenFile(Temp.Handle.Get(), Dir.File("b.dll")));
}

}  // namespace
}  // namespace cw::test
