#pragma once
// Builds the output of a loaded description: "SETUP.0", "SETUP.MSG" and the slice files (flat
// or in DISKn folders), or in loader mode one combined file and its offsets file.
#include <filesystem>
#include <optional>
#include <vector>

#include "cwbuild/Description.h"
#include "cwbuild/LoaderFile.h"

namespace cw {

struct TBuildResult {
  std::vector<std::filesystem::path> Files;  // written, relative to the output folder
  std::optional<TLoaderOffsets> Loader;      // loader mode only
  std::vector<std::string> Warnings;         // what the build changed that the author should know
};

// Everything is written into a temporary folder inside Desc.Output.Dir (created when missing)
// and moved into place only when complete, so a failure leaves no partial output behind. With a
// sign command the programs the output carries are signed copies, and so is the single file.
// Raises Exception (file errors, sources that cannot be read or are too large, a failed signing).
TBuildResult BuildSetup(const TBuildDescription& Desc);

// The name of the loader mode offsets file that goes with a combined file.
std::string LoaderOffsetsFileName(const std::string& LoaderFile);

}  // namespace cw
