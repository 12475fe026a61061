#pragma once
// Shared by the cwbuild tests: a scratch folder with descriptions and sources in it, building
// a description there, and reading the output back with the setup runtime's own readers.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cwbuild/Builder.h"
#include "cwbuild/Description.h"
#include "setupdata/SetupData.h"

namespace cw::test {

class TCwbuildTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // Writes a file under the scratch folder (parent folders created); returns its path.
  std::filesystem::path WriteFile(const std::string& Name, const std::string& Contents);
  // Writes Json as "desc.json" and loads it; the output folder is "out" beside it.
  TBuildDescription Load(const std::string& Json);
  // Load, then build.
  TBuildResult Build(const std::string& Json);

  std::filesystem::path Dir;  // the scratch folder
  std::filesystem::path OutDir() const { return Dir / "out"; }
};

// The setup data of a SETUP.0 file (all entries kept: a Windows NT 5.1 machine).
TSetupData ReadSetupFile(const std::filesystem::path& File, int64_t Offset = 0);

std::string ReadFileText(const std::filesystem::path& File);

// The contents of a file location, read the way the runtime reads it: from SliceOffset of its
// first slice on, continuing after the 12-byte header of each further slice up to its last
// slice, then inflated and checked against its size and Adler-32. In loader mode (Slices
// empty) it is read from FileDataOffset + SliceOffset of the combined file.
std::string ExtractFromSlices(const std::filesystem::path& SliceDir, const std::string& BaseName,
                              const TFileDataItem& Location);
std::string ExtractFromLoaderFile(const std::filesystem::path& File, int64_t FileDataOffset,
                                  const TFileDataItem& Location);

}  // namespace cw::test
