#pragma once
// The command line of cwbuild: cwbuild [options] DESCRIPTION.json -o OUTDIR.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/Exceptions.h"
#include "cwbuild/Description.h"

namespace cw {

// A malformed command line; the message says what is wrong.
class EUsageError : public Exception {
public:
  using Exception::Exception;
};

// The builder's own switches (named apart from setup.exe's TCommandLine of common/RunState.h,
// which is linked into the builder too: one name for both broke the one-definition rule).
struct TBuilderCommandLine {
  bool Help = false;
  bool Reference = false;         // print the authoring reference instead of building
  bool Schema = false;            // print the description's JSON Schema instead of building
  bool WarningsAsErrors = false;  // --werror
  bool SkipScriptChecks = false;  // --no-script-checks
  std::filesystem::path Description;
  std::optional<std::filesystem::path> SourceDir;  // --source-dir
  std::optional<std::filesystem::path> OutputDir;
  std::optional<int64_t> SliceSize;
  bool DiskLayout = false;
  bool Loader = false;
  std::optional<std::filesystem::path> LoaderPrefix;
  std::optional<std::string> LoaderFile;
  std::optional<std::filesystem::path> SingleFile;
  std::optional<std::filesystem::path> LoaderProgram, SetupProgram, RegistrarProgram;
  std::optional<std::filesystem::path> Uninstaller;
  std::optional<int> Threads;
  std::optional<std::string> SignCommand;
};

extern const char* const UsageText;

// Args without the program name, in UTF-8 (file names too). Raises EUsageError.
TBuilderCommandLine ParseCommandLine(const std::vector<std::string>& Args);

// The command line's choices override the description's (a single file's folder is the output
// folder); raises EUsageError when the result
// does not go together or names no output folder.
void ApplyCommandLine(const TBuilderCommandLine& Line, TOutputOptions& Options);

}  // namespace cw
