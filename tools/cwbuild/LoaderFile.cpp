#include "cwbuild/LoaderFile.h"

#include <nlohmann/json.hpp>

#include "base/Exceptions.h"
#include "setupdata/Crc32.h"
#include "setupdata/Messages.h"

namespace cw {

namespace {

void CopyStream(TStream& From, TStream& To) {
  std::vector<uint8_t> buffer(65536);
  while (size_t n = From.Read(buffer.data(), buffer.size())) To.Write(buffer.data(), n);
}

// The runtime takes the offsets, and the positions of the records behind them, as signed
// 32-bit numbers.
void CheckLoaderFileSize(TStream& Out) {
  if (Out.Position() > INT32_MAX) throw Exception("the combined loader file would be 2 GB or more");
}

}  // namespace

TLoaderOffsets WriteLoaderData(TStream& Out, const std::vector<std::string>& MessageTexts, const TSetupData& Setup,
                               TStream& FileData) {
  TLoaderOffsets offsets;
  offsets.MessagesOffset = Out.Position();
  WriteMessagesBlock(Out, MessageTexts);
  offsets.SetupDataOffset = Out.Position();
  WriteSetupData(Out, Setup);
  offsets.FileDataOffset = Out.Position();
  FileData.Seek(0, TSeekOrigin::soBeginning);
  CopyStream(FileData, Out);
  CheckLoaderFileSize(Out);
  return offsets;
}

TLoaderOffsets WriteLoaderFile(TStream& Out, const std::filesystem::path& Prefix,
                               const std::vector<std::string>& MessageTexts,
                               const TSetupData& Setup, TStream& FileData) {
  Out.Seek(0, TSeekOrigin::soBeginning);
  if (!Prefix.empty()) {
    TStdioFileStream prefix(Prefix.string(), TStdioFileStream::TMode::fmOpenRead);
    CopyStream(prefix, Out);
  }
  return WriteLoaderData(Out, MessageTexts, Setup, FileData);
}

TLoaderTrailer WriteSingleFile(TStream& Out, const std::vector<uint8_t>& LoaderProgram,
                               const std::filesystem::path& SetupProgram, const std::vector<std::string>& MessageTexts,
                               const TSetupData& Setup, TStream& FileData) {
  TLoaderTrailer trailer;
  Out.Seek(0, TSeekOrigin::soBeginning);
  Out.Write(LoaderProgram.data(), LoaderProgram.size());
  trailer.ProgramOffset = static_cast<uint32_t>(Out.Position());
  {
    TStdioFileStream program(SetupProgram.string(), TStdioFileStream::TMode::fmOpenRead);
    std::vector<uint8_t> buffer(65536);
    uint32_t crc = 0xFFFFFFFF;
    while (size_t n = program.Read(buffer.data(), buffer.size())) {
      crc = CRC32Continue(crc, buffer.data(), n);
      Out.Write(buffer.data(), n);
    }
    trailer.ProgramCRC = ~crc;
  }
  trailer.ProgramSize = static_cast<uint32_t>(Out.Position() - trailer.ProgramOffset);
  if (trailer.ProgramSize == 0) throw Exception("the setup program \"" + SetupProgram.string() + "\" is empty");
  const TLoaderOffsets offsets = WriteLoaderData(Out, MessageTexts, Setup, FileData);
  trailer.MessagesOffset = static_cast<uint32_t>(offsets.MessagesOffset);
  trailer.SetupDataOffset = static_cast<uint32_t>(offsets.SetupDataOffset);
  trailer.FileDataOffset = static_cast<uint32_t>(offsets.FileDataOffset);
  trailer.FileSize = static_cast<uint32_t>(Out.Position() + LoaderTrailerSize);
  uint8_t bytes[LoaderTrailerSize];
  WriteLoaderTrailer(bytes, trailer);
  Out.Write(bytes, sizeof bytes);
  CheckLoaderFileSize(Out);
  return trailer;
}

std::string LoaderOffsetsJson(const TLoaderOffsets& Offsets, const std::string& FileName) {
  nlohmann::ordered_json j;
  j["File"] = FileName;
  j["MessagesOffset"] = Offsets.MessagesOffset;
  j["SetupDataOffset"] = Offsets.SetupDataOffset;
  j["FileDataOffset"] = Offsets.FileDataOffset;
  return j.dump(2) + "\n";
}

}  // namespace cw
