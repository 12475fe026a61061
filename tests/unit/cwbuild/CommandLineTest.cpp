// The command line and how it overrides the description's output options.
#include <gtest/gtest.h>

#include "cwbuild/CommandLine.h"

namespace cw::test {
namespace {

TEST(CommandLine, OptionsOverrideTheDescription) {
  // A value may follow "=" or be the next argument, and the description may stand between options.
  TBuilderCommandLine line = ParseCommandLine({"--slice-size=1000", "desc.json", "-o", "out", "--disks"});
  EXPECT_EQ(line.Description, "desc.json");
  TOutputOptions o;
  o.Dir = "from-description";
  // Options on the command line replace the description's values; Loader was not given and keeps
  // its default.
  ApplyCommandLine(line, o);
  EXPECT_EQ(o.Dir, "out");
  EXPECT_EQ(o.SliceSize, 1000);
  EXPECT_TRUE(o.DiskLayout);
  EXPECT_FALSE(o.Loader);

  TBuilderCommandLine loader = ParseCommandLine({"d.json", "--loader-prefix", "setup.exe", "--loader-file", "all.bin"});
  TOutputOptions lo;
  lo.Dir = "x";
  ApplyCommandLine(loader, lo);
  EXPECT_TRUE(lo.Loader);
  EXPECT_EQ(lo.LoaderPrefix, "setup.exe");
  EXPECT_EQ(lo.LoaderFile, "all.bin");
  lo.SignCommand = "from-description";
  // The command arrives as one argument and is kept as it is, inner quotes included.
  ApplyCommandLine(ParseCommandLine({"d.json", "--sign", "tools/sign.sh --key 'my key'"}), lo);
  EXPECT_EQ(lo.SignCommand, "tools/sign.sh --key 'my key'");
  // Help and Schema parse without a description, which is otherwise required.
  EXPECT_TRUE(ParseCommandLine({"--help"}).Help);
  EXPECT_TRUE(ParseCommandLine({"--schema"}).Schema);
  EXPECT_EQ(ParseCommandLine({"d.json", "--source-dir", "tree"}).SourceDir, std::filesystem::path("tree"));
}

TEST(CommandLine, MistakesAreUsageErrors) {
  struct TCase {
    std::vector<std::string> Args;
    std::string Message;
  } cases[] = {
      {{}, "no description given"},
      {{"a.json", "b.json"}, "more than one description given (\"b.json\")"},
      {{"a.json", "--fast"}, "unknown option \"--fast\""},
      {{"a.json", "-o"}, "-o: a value is missing"},
      {{"a.json", "--slice-size", "10"}, "--slice-size: expected a number of bytes from 17 to 2147483647, not \"10\""},
      {{"a.json", "--slice-size=1k"}, "--slice-size: expected a number of bytes from 17 to 2147483647, not \"1k\""},
      {{"a.json", "--loader-file", "dir/x.bin"}, "--loader-file: expected a file name without a folder"},
      {{"a.json", "--sign", ""}, "--sign: expected a command"},
  };
  // Just EUsageError is caught, so an exception of another type fails the test, and the message is
  // compared in full. The number must be the whole text: "1k" is refused, as is "10" for being
  // below 17.
  for (const auto& c : cases) {
    try {
      ParseCommandLine(c.Args);
      ADD_FAILURE() << "accepted: " << c.Message;
    } catch (const EUsageError& e) {
      EXPECT_EQ(e.what(), c.Message);
    }
  }
  TOutputOptions o;
  EXPECT_THROW(ApplyCommandLine(ParseCommandLine({"a.json"}), o), EUsageError);  // no output folder
  // The folder is set now, so the error that follows can no longer be the missing folder; it comes
  // from combining a slice size with the loader.
  o.Dir = "out";
  o.SliceSize = 100;
  EXPECT_THROW(ApplyCommandLine(ParseCommandLine({"a.json", "--loader"}), o), EUsageError);
}

}  // namespace
}  // namespace cw::test
