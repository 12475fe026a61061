#include "cwbuild/LoaderFile.h"

#include <nlohmann/json.hpp>

#include "base/Exceptions.h"
#include "setupdata/Messages.h"

namespace cw {

namespace {

void CopyStream(TStream& From, TStream& To) {
  std::vector<uint8_t> buffer(65536);
  while (size_t n = From.Read(buffer.data(), buffer.size())) To.Write(buffer.data(), n);
}

}  // namespace

TLoaderOffsets WriteLoaderFile(TStream& Out, const std::filesystem::path& Prefix,
                               const std::vector<std::string>& MessageTexts,
                               const TSetupData& Setup, TStream& FileData) {
  TLoaderOffsets offsets;
  Out.Seek(0, TSeekOrigin::soBeginning);
  if (!Prefix.empty()) {
    TStdioFileStream prefix(Prefix.string(), TStdioFileStream::TMode::fmOpenRead);
    CopyStream(prefix, Out);
  }
  offsets.MessagesOffset = Out.Position();
  WriteMessagesBlock(Out, MessageTexts);
  offsets.SetupDataOffset = Out.Position();
  WriteSetupData(Out, Setup);
  offsets.FileDataOffset = Out.Position();
  FileData.Seek(0, TSeekOrigin::soBeginning);
  CopyStream(FileData, Out);
  // The runtime takes the offsets, and the positions of the records behind them, as signed
  // 32-bit numbers.
  if (Out.Position() > INT32_MAX) throw Exception("the combined loader file would be 2 GB or more");
  return offsets;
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
