#include "cwbuild/CommandLine.h"

#include <cerrno>
#include <cstdlib>

#include "cwbuild/FileData.h"
#include "cwbuild/Wildcard.h"

namespace cw {

const char* const UsageText =
    "Usage: cwbuild [options] DESCRIPTION.json -o OUTDIR\n"
    "       cwbuild --reference | --schema\n"
    "\n"
    "Builds the setup data described by a JSON file: SETUP.0, SETUP.MSG and the slice files\n"
    "<SliceBaseName>-<n>.bin, or in loader mode one combined file with its offsets file.\n"
    "Options given here override the description's \"Output\" object.\n"
    "\n"
    "Options:\n"
    "  -o, --output DIR        folder to write into (default: Output.Dir of the description)\n"
    "  --source-dir DIR        take the description's relative paths (Source, ...) from DIR\n"
    "                          instead of the description's folder\n"
    "  --slice-size BYTES      split the file data into slice files of at most BYTES bytes\n"
    "  --disks                 put slice n into DISKn/, and SETUP.0 and SETUP.MSG into DISK1/\n"
    "  --loader                write one combined file for loader mode (/SL3) and its offsets\n"
    "  --loader-prefix FILE    start the combined file with a copy of FILE (implies --loader)\n"
    "  --loader-file NAME      name of the combined file (default: setup-loader.bin)\n"
    "  --single-file FILE      write one program that carries everything: the loader, setup.exe\n"
    "                          and the data (its folder is the output folder; no -o)\n"
    "  --loader-program FILE   the loader program for --single-file (default: cwloader.exe)\n"
    "  --setup-program FILE    setup.exe for --single-file (default: setup.exe)\n"
    "  --registrar-program FILE  the registration program added when files are registered\n"
    "                          (default: cwreg.exe)\n"
    "  --uninstaller FILE      the uninstaller an uninstallable setup carries when its\n"
    "                          description names none (default: setup.exe serves)\n"
    "                          The defaults are looked for beside cwbuild, then in the build tree.\n"
    "  --threads N             compress on N threads (default: one per core); the output is\n"
    "                          the same whatever N is\n"
    "  --sign COMMAND          sign what the setup ships: COMMAND signs one file in place and is\n"
    "                          run with the file's path as its last argument on setup.exe, the\n"
    "                          uninstaller and the registration program before they are packed,\n"
    "                          and on the single file after it is written\n"
    "  --werror                treat warnings as errors\n"
    "  --no-script-checks      build even when the script, the script functions named by Check\n"
    "                          and {code:} or the constants are faulty (to test setup.exe itself)\n"
    "  --reference             print the reference of every field, flag, constant, setup.exe\n"
    "                          switch and script function (Markdown) and exit\n"
    "  --schema                print the JSON Schema of the description\n"
    "                          (docs/description.schema.json) and exit\n"
    "  -h, --help              show this text\n"
    "\n"
    "The description is checked completely before anything is written; every fault found is\n"
    "reported as \"file: field: reason\" on the error output, warnings as \"file: field: warning: ...\".\n"
    "\n"
    "Exit code 0 on success, 1 when the description or the build fails, 2 for a bad command line.\n";

namespace {

int ParseThreadCount(const std::string& Option, const std::string& Text) {
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(Text.c_str(), &end, 10);
  if (Text.empty() || *end != '\0' || errno != 0 || v < 1 || v > 256)
    throw EUsageError(Option + ": expected a number of threads from 1 to 256");
  return static_cast<int>(v);
}

// Accepts a plain decimal number within both limits, limits included. Option is used just for the
// error message.
int64_t ParseByteCount(const std::string& Option, const std::string& Text) {
  char* end = nullptr;
  // strtoll sets errno on overflow but never clears it, so an older error would otherwise reject a
  // good number.
  errno = 0;
  long long v = std::strtoll(Text.c_str(), &end, 10);
  // The end pointer must reach the terminator, so "650MB" is refused at the "M" instead of being
  // read as 650.
  if (Text.empty() || *end != '\0' || errno != 0 || v < MinSliceSize || v > MaxFileDataSize)
    throw EUsageError(Option + ": expected a number of bytes from " + std::to_string(MinSliceSize) +
                      " to " + std::to_string(MaxFileDataSize) + ", not \"" + Text + "\"");
  return v;
}

}  // namespace

TBuilderCommandLine ParseCommandLine(const std::vector<std::string>& Args) {
  TBuilderCommandLine line;
  bool haveDescription = false;
  for (size_t i = 0; i < Args.size(); ++i) {
    std::string arg = Args[i], value;
    bool inlineValue = false;
    if (arg.rfind("--", 0) == 0 && arg.find('=') != std::string::npos) {
      value = arg.substr(arg.find('=') + 1);
      arg = arg.substr(0, arg.find('='));
      inlineValue = true;
    }
    auto takeValue = [&]() {
      if (inlineValue) return value;
      if (i + 1 >= Args.size()) throw EUsageError(arg + ": a value is missing");
      return Args[++i];
    };
    if (arg == "-h" || arg == "--help") line.Help = true;
    else if (arg == "--reference") line.Reference = true;
    else if (arg == "--schema") line.Schema = true;
    else if (arg == "--werror") line.WarningsAsErrors = true;
    else if (arg == "--no-script-checks") line.SkipScriptChecks = true;
    else if (arg == "-o" || arg == "--output") line.OutputDir = PathOfUtf8(takeValue());
    else if (arg == "--source-dir") line.SourceDir = PathOfUtf8(takeValue());
    else if (arg == "--slice-size") line.SliceSize = ParseByteCount(arg, takeValue());
    else if (arg == "--disks") line.DiskLayout = true;
    else if (arg == "--loader") line.Loader = true;
    else if (arg == "--loader-prefix") {
      line.LoaderPrefix = PathOfUtf8(takeValue());
      line.Loader = true;
    } else if (arg == "--loader-file") line.LoaderFile = takeValue();
    else if (arg == "--single-file") line.SingleFile = PathOfUtf8(takeValue());
    else if (arg == "--loader-program") line.LoaderProgram = PathOfUtf8(takeValue());
    else if (arg == "--setup-program") line.SetupProgram = PathOfUtf8(takeValue());
    else if (arg == "--registrar-program") line.RegistrarProgram = PathOfUtf8(takeValue());
    else if (arg == "--uninstaller") line.Uninstaller = PathOfUtf8(takeValue());
    else if (arg == "--threads") line.Threads = ParseThreadCount(arg, takeValue());
    else if (arg == "--sign") {
      line.SignCommand = takeValue();
      if (line.SignCommand->find_first_not_of(" \t") == std::string::npos) throw EUsageError("--sign: expected a command");
    }
    else if (!arg.empty() && arg[0] == '-') throw EUsageError("unknown option \"" + arg + "\"");
    else if (haveDescription) throw EUsageError("more than one description given (\"" + arg + "\")");
    else {
      line.Description = PathOfUtf8(arg);
      haveDescription = true;
    }
  }
  if (!line.Help && !line.Reference && !line.Schema && !haveDescription) throw EUsageError("no description given");
  if (line.LoaderFile && line.LoaderFile->find_first_of("/\\") != std::string::npos)
    throw EUsageError("--loader-file: expected a file name without a folder");
  return line;
}

void ApplyCommandLine(const TBuilderCommandLine& Line, TOutputOptions& Options) {
  if (Line.OutputDir) Options.Dir = *Line.OutputDir;
  if (Line.SliceSize) Options.SliceSize = *Line.SliceSize;
  if (Line.DiskLayout) Options.DiskLayout = true;
  if (Line.Loader) Options.Loader = true;
  if (Line.LoaderPrefix) Options.LoaderPrefix = *Line.LoaderPrefix;
  if (Line.LoaderFile) Options.LoaderFile = *Line.LoaderFile;
  if (Line.SingleFile) {
    if (Line.OutputDir) throw EUsageError("--single-file names its own folder; -o does not go with it");
    if (Line.SingleFile->filename().empty()) throw EUsageError("--single-file: expected a file name");
    Options.SingleFile = Line.SingleFile->filename();
    Options.Dir = Line.SingleFile->has_parent_path() ? Line.SingleFile->parent_path() : ".";
  }
  if (Line.LoaderProgram) Options.LoaderProgram = *Line.LoaderProgram;
  if (Line.SetupProgram) Options.SetupProgram = *Line.SetupProgram;
  if (Line.RegistrarProgram) Options.RegistrarProgram = *Line.RegistrarProgram;
  if (Line.Uninstaller) Options.UninstallerProgram = *Line.Uninstaller;
  if (Line.Threads) Options.Threads = *Line.Threads;
  if (Line.SignCommand) Options.SignCommand = *Line.SignCommand;
  std::string problem = CheckOutputOptions(Options);
  if (!problem.empty()) throw EUsageError(problem);
  if (Options.Dir.empty()) throw EUsageError("no output folder given (use -o DIR or Output.Dir)");
}

}  // namespace cw
