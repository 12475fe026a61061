// cwbuild: builds setup data from a JSON description of an installation.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>
#endif

#include "cwbuild/Builder.h"
#include "cwbuild/CommandLine.h"
#include "cwbuild/DefaultUninstaller.h"
#include "cwbuild/Description.h"
#include "cwbuild/DescriptionError.h"
#include "cwbuild/Reference.h"
#include "cwbuild/Schema.h"
#include "cwbuild/SiblingPrograms.h"

namespace {

// Beside the running tool, then the Windows build tree this one was configured with.
cw::TProgramSearch ProgramSearch(const char* Argv0) {
  namespace fs = std::filesystem;
  std::error_code ec;
#ifdef _WIN32
  wchar_t name[32768];
  const DWORD length = GetModuleFileNameW(nullptr, name, 32768);
  // A path that does not fit makes the call return the buffer size, hence the test for less than
  // 32768; otherwise argv[0] is used.
  fs::path self = length > 0 && length < 32768 ? fs::path(name) : fs::absolute(Argv0, ec);
#else
  // This link names the running program however it was started, while argv[0] may be a bare name
  // found through PATH.
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) self = fs::absolute(Argv0, ec);
#endif
  cw::TProgramSearch search;
  search.ToolDir = self.parent_path();
#ifdef CW_PROGRAMS_DIR
  // Without the macro the folder stays empty, and FindProgram skips it.
  search.BuildTreeDir = CW_PROGRAMS_DIR;
#endif
  return search;
}

// The arguments after the program's name, as UTF-8 (std::filesystem's narrow form everywhere): on
// Windows from the wide command line, since argv is in the ANSI code page.
std::vector<std::string> Arguments(int Argc, char** Argv) {
#ifdef _WIN32
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide) {
    std::vector<std::string> args;
    for (int i = 1; i < count; ++i) {
      // A length of -1 makes n count the closing zero: "ab" gives 3, and the string gets 2
      // characters. The second call writes that zero onto the string's own terminator. An empty
      // argument gives 1 and needs no second call.
      const int n = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
      std::string arg(static_cast<size_t>(n > 0 ? n - 1 : 0), '\0');
      if (n > 1) WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, arg.data(), n, nullptr, nullptr);
      args.push_back(arg);
    }
    // The array and its strings are one block, so one call frees both. If the split failed, argv
    // is used instead.
    LocalFree(wide);
    return args;
  }
#endif
  return std::vector<std::string>(Argv + 1, Argv + Argc);
}

}  // namespace

// Returns 0 on success, 1 when loading or building fails and 2 for a usage error. Warnings and
// errors go to stderr, leaving stdout to the requested text or the list of files built.
int main(int argc, char** argv) {
  using namespace cw;
  TBuilderCommandLine line;
  try {
    line = ParseCommandLine(Arguments(argc, argv));
  } catch (const EUsageError& e) {
    std::fprintf(stderr, "cwbuild: %s\nTry \"cwbuild --help\".\n", e.what());
    return 2;
  }
  if (line.Help) {
    std::fputs(UsageText, stdout);
    return 0;
  }
  // Checked before the reference and schema are printed, so a wrong folder ends with 2 even when
  // only those were asked for.
  if (line.SourceDir && !std::filesystem::is_directory(*line.SourceDir)) {
    std::fprintf(stderr, "cwbuild: --source-dir: folder \"%s\" not found\n", line.SourceDir->string().c_str());
    return 2;
  }
  if (line.Reference) {
    std::fputs(AuthoringReference().c_str(), stdout);
    return 0;
  }
  if (line.Schema) {
    std::fputs(DescriptionSchema().c_str(), stdout);
    return 0;
  }
  try {
    TLoadOptions options;
    options.WarningsAsErrors = line.WarningsAsErrors;
    options.SkipScriptChecks = line.SkipScriptChecks;
    if (line.SourceDir) options.SourceDir = *line.SourceDir;
    TBuildDescription desc = LoadDescription(line.Description, "", options);
    for (const auto& warning : desc.Warnings) std::fprintf(stderr, "%s\n", warning.c_str());
    // A try of its own, since the handlers below would turn this usage error into exit code 1.
    try {
      ApplyCommandLine(line, desc.Output);
    } catch (const EUsageError& e) {
      std::fprintf(stderr, "cwbuild: %s\n", e.what());
      return 2;
    }
    // Has to follow ApplyCommandLine: programs given as options must be in desc.Output by now,
    // because only empty paths are searched for. BuildSetup then finds the paths and added entries
    // in place.
    FindSiblingPrograms(desc, ProgramSearch(argv[0]));
    TBuildResult result = BuildSetup(desc);
    for (const auto& warning : result.Warnings) std::fprintf(stderr, "cwbuild: warning: %s\n", warning.c_str());
    // The names are relative to the output folder, so it is put in front of each.
    for (const auto& file : result.Files)
      std::printf("%s\n", (desc.Output.Dir / file).string().c_str());
    return 0;
  } catch (const EDescriptionError& e) {
    std::fprintf(stderr, "%s\n", e.what());  // already "file: field: reason"
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "cwbuild: %s\n", e.what());
    return 1;
  }
}
