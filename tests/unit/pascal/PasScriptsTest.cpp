// The programs in scripts/ carry their expected output in "// expect: " comments. They use only
// the dialect this interpreter shares with Free Pascal, so that Free Pascal can serve as an
// independent reference: compiled by fpc and run, each must print exactly what it prints here.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include <unistd.h>

#include "PasTestUtil.h"

namespace cw {
namespace {

using namespace pastest;

TEST(PasScripts, PrintTheirExpectedOutput) {
  auto Files = ScriptFiles();
  ASSERT_FALSE(Files.empty());
  for (const auto& File : Files) {
    SCOPED_TRACE(File.filename().string());
    std::string Source = ReadText(File);
    TRunOutcome Outcome = RunProgram(Source);
    ASSERT_TRUE(Outcome.Compiled) << Outcome.Error.Code << " at " << Outcome.Error.Position << ": "
                                  << Outcome.Error.Detail;
    EXPECT_TRUE(Outcome.Ran) << Outcome.Error.Code << " at " << Outcome.Error.Position;
    EXPECT_EQ(Outcome.Output, ExpectedOutput(Source));
  }
}

// What Free Pascal needs around a script of the common dialect: Delphi mode, the unit of the
// string conversions, and the installer's array type with its two routines.
constexpr const char* kFreePascalPrelude =
    "{$mode delphi}{$H+}\n"
    "program DiffTest;\n"
    "uses SysUtils;\n"
    "type TArrayOfString = array of String;\n"
    "function GetArrayLength(const A: TArrayOfString): Integer; begin Result := Length(A); end;\n"
    "procedure SetArrayLength(var A: TArrayOfString; N: Integer); begin SetLength(A, N); end;\n";

bool FreePascalAvailable() { return std::system("fpc -iV > /dev/null 2>&1") == 0; }

// Compiles Source with fpc in Dir and returns what the program prints, or nullopt.
std::optional<std::string> RunWithFreePascal(const std::string& Source,
                                             const std::filesystem::path& Dir) {
  auto Program = Dir / "difftest.pas";
  std::ofstream(Program) << kFreePascalPrelude << Source;
  std::string Build =
      "cd '" + Dir.string() + "' && fpc -v0 -odifftest difftest.pas > build.log 2>&1";
  if (std::system(Build.c_str()) != 0) return std::nullopt;
  std::string Run = "cd '" + Dir.string() + "' && ./difftest > output.txt";
  if (std::system(Run.c_str()) != 0) return std::nullopt;
  return ReadText(Dir / "output.txt");
}

TEST(PasScriptsFreePascal, PrintWhatFreePascalPrints) {
  if (!FreePascalAvailable()) GTEST_SKIP() << "fpc is not installed";
  auto Dir = std::filesystem::temp_directory_path() /
             ("cw-pascal-diff-" + std::to_string(::getpid()));
  std::filesystem::create_directories(Dir);
  for (const auto& File : ScriptFiles()) {
    SCOPED_TRACE(File.filename().string());
    std::string Source = ReadText(File);
    auto Reference = RunWithFreePascal(Source, Dir);
    ASSERT_TRUE(Reference) << ReadText(Dir / "build.log");
    EXPECT_EQ(RunProgram(Source).Output, *Reference);
  }
  std::filesystem::remove_all(Dir);
}

}  // namespace
}  // namespace cw
