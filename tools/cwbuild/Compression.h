#pragma once
// Compresses a description's file locations into the file data, on all cores: with zstd the
// locations go into solid blocks (one per run of locations that belong to the same components
// and tasks, so that one component's files are not held up by another's), with zlib each file
// is a record of its own, several compressed at a time. The output does not depend on the
// number of threads.
#include "cwbuild/Description.h"
#include "cwbuild/FileData.h"

namespace cw {

// Fills Setup.ItemLists.FileData (one location per Desc.Locations entry, with its time stamp and
// version) and Setup.Format, and completes the writer.
void BuildFileData(const TBuildDescription& Desc, TSetupData& Setup, TFileDataWriter& Writer);

// The locations of each solid block, in order: runs of consecutive locations whose first file
// entry has the same components and tasks (compared without regard to case).
std::vector<std::vector<size_t>> SolidBlocksOf(const TBuildDescription& Desc);

}  // namespace cw
