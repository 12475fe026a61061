/*
 * Settles the path of each Windows program the output needs before the build reads it. A path that
 * is already set is only checked; an empty one takes the first search folder holding the default
 * name, and failure in either case raises an exception. The registration program goes through this
 * before its file entry is added, while an empty uninstaller path is passed on to
 * AddUninstallerProgram as it is.
 */
#include "cwbuild/SiblingPrograms.h"

#include "base/Exceptions.h"
#include "cwbuild/DefaultUninstaller.h"

namespace cw {

namespace {

namespace fs = std::filesystem;

void FindProgram(fs::path& Program, const char* DefaultName, const char* What, const char* Option,
                 const TProgramSearch& Search) {
  std::error_code ec;
  if (!Program.empty()) {
    if (!fs::is_regular_file(Program, ec))
      throw Exception(std::string(Option) + ": file \"" + Program.string() + "\" not found");
    return;
  }
  // ToolDir comes first, so a program beside the tool wins over one in the build tree.
  for (const fs::path& dir : {Search.ToolDir, Search.BuildTreeDir}) {
    if (dir.empty()) continue;
    // With an error code, a folder that does not exist counts as "not here" and the loop goes on.
    if (fs::is_regular_file(dir / DefaultName, ec)) {
      Program = dir / DefaultName;
      return;
    }
  }
  throw Exception(std::string(What) + " " + DefaultName + " was not found beside cwbuild" +
                  (Search.BuildTreeDir.empty() ? "" : " or in " + Search.BuildTreeDir.string()) + "; give it with " +
                  Option + " FILE");
}

}  // namespace

void FindSiblingPrograms(TBuildDescription& Desc, const TProgramSearch& Search) {
  TOutputOptions& o = Desc.Output;
  if (!o.SingleFile.empty()) {
    FindProgram(o.LoaderProgram, "cwloader.exe", "the loader program", "--loader-program", Search);
    FindProgram(o.SetupProgram, "setup.exe", "the setup program", "--setup-program", Search);
  }
  if (NeedsRegistrationProgram(Desc)) {
    FindProgram(o.RegistrarProgram, "cwreg.exe", "files are registered, but the registration program", "--registrar-program",
                Search);
    AddRegistrationProgram(Desc);
  }
  if (NeedsUninstallerProgram(Desc)) {
    // The default name can be empty because FindProgram never reaches its search when the path is
    // set.
    if (!o.UninstallerProgram.empty())
      FindProgram(o.UninstallerProgram, "", "the uninstaller", "--uninstaller", Search);
    AddUninstallerProgram(Desc);
  }
}

}  // namespace cw
