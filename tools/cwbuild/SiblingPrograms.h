#pragma once
// The Windows programs a build puts into its output besides the data: the loader program and
// setup.exe of a single file, the registration program added when files are registered, and the
// uninstaller added to an uninstallable setup that names none.
#include <filesystem>

#include "cwbuild/Description.h"

namespace cw {

// Where the command-line tool looks for a program not given on the command line: beside
// itself first (an installed copy), then in the build tree it was built with.
struct TProgramSearch {
  std::filesystem::path ToolDir, BuildTreeDir;
};

// Fills the program paths the output needs, each checked to exist, and adds the file entries of
// the registration program and of the uninstaller when needed. Raises Exception naming the
// missing program and the option that gives it.
void FindSiblingPrograms(TBuildDescription& Desc, const TProgramSearch& Search);

}  // namespace cw
