#pragma once
// Loader mode: one file that holds an optional prefix (for example a copy of the setup
// program), the messages block, the setup data and the file data, in that order. The setup
// runtime is then started as "setup.exe /SL3 <window> <file> <MessagesOffset>
// <SetupDataOffset> <FileDataOffset>".
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/Stream.h"
#include "setupdata/LoaderTrailer.h"
#include "setupdata/Messages.h"
#include "setupdata/SetupData.h"

namespace cw {

struct TLoaderOffsets {
  int64_t MessagesOffset = 0, SetupDataOffset = 0, FileDataOffset = 0;
};

// Writes the messages block, the setup data and the file data at Out's current position; the
// offsets are positions in Out.
TLoaderOffsets WriteLoaderData(TStream& Out, const std::vector<TMessageLanguage>& MessageLanguages, const TSetupData& Setup,
                               TStream& FileData);

// Writes the combined file from the stream's start. Prefix may be empty (no prefix); FileData
// is copied from its start to its end, its records addressed from FileDataOffset.
TLoaderOffsets WriteLoaderFile(TStream& Out, const std::filesystem::path& Prefix,
                               const std::vector<TMessageLanguage>& MessageLanguages,
                               const TSetupData& Setup, TStream& FileData);

// The single file's size is a multiple of this, so that a signature's table can follow it.
constexpr unsigned CertificateTableAlignment = 8;

// Writes the single file from the stream's start: the loader program's bytes (resources already
// in place), setup.exe compressed, the data, padding, and the trailer through which the loader
// finds them.
TLoaderTrailer WriteSingleFile(TStream& Out, const std::vector<uint8_t>& LoaderProgram,
                               const std::filesystem::path& SetupProgram, const std::vector<TMessageLanguage>& MessageLanguages,
                               const TSetupData& Setup, TStream& FileData);

// The trailer of a written single file as its loader finds it (before the certificate table of
// a signed one); none when the loader would find none.
std::optional<TLoaderTrailer> FindSingleFileTrailer(TStream& File);

// The offsets as a small JSON object naming the combined file:
// {"File": ..., "MessagesOffset": ..., "SetupDataOffset": ..., "FileDataOffset": ...}.
std::string LoaderOffsetsJson(const TLoaderOffsets& Offsets, const std::string& FileName);

}  // namespace cw
