#pragma once
// Running a command line the author gave (the sign command) on one file, the part of the builder
// that depends on the build machine's system. The command is the author's and goes to the
// system's shell as it stands (it may name a script, add options, use the shell's quoting); the
// file reaches it only as an argument, so no character of its path is read as shell syntax.
#include <filesystem>
#include <string>

namespace cw {

struct TCommandResult {
  bool Succeeded = false;  // ended with exit code 0
  std::string Ending;      // how it ended: "exit code 3", "ended by signal 9"
  std::string Output;      // standard output and error, interleaved
};

// Runs Command with File's path as its last argument, with no input: on Linux
// /bin/sh -c 'COMMAND "$1"' sh FILE; on Windows (win/AuthorCommand.cpp) cmd.exe with the path
// in quotes through an environment variable. Raises Exception when it cannot be started.
TCommandResult RunWithFileArgument(const std::string& Command, const std::filesystem::path& File);

}  // namespace cw
