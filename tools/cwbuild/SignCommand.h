#pragma once
// Signing what the build ships: the author's sign command signs one file in place and is run
// with the file's path as its last argument, on every program the setup carries (setup.exe of
// a single file, the uninstaller, the registration program) before they are packed, and on the
// single file once it is written (which signs the loader with everything behind it).
#include <filesystem>
#include <string>

#include "cwbuild/Description.h"

namespace cw {

// Runs Command on File, with File's path as its last argument (AuthorCommand.h). Raises
// Exception with the command's output when it fails or leaves File unsigned.
void SignFile(const std::string& Command, const std::filesystem::path& File);

// Signs copies, in Folder, of the programs Desc carries (the entries of the uninstaller and
// registration program kinds, and the single file's setup.exe) and makes Desc use them. The
// copies keep the originals' time stamps.
void SignCarriedPrograms(TBuildDescription& Desc, const std::filesystem::path& Folder);

}  // namespace cw
