#include "cwbuild/LoaderFile.h"

#include <zlib.h>

#include <nlohmann/json.hpp>

#include "base/Exceptions.h"
#include "setupdata/Crc32.h"
#include "setupdata/Messages.h"
#include "setupdata/SignedProgram.h"

namespace cw {

namespace {

void CopyStream(TStream& From, TStream& To) {
  // Read returning 0 marks the end of the source.
  std::vector<uint8_t> buffer(65536);
  while (size_t n = From.Read(buffer.data(), buffer.size())) To.Write(buffer.data(), n);
}

// setup.exe as one zlib stream; its size and CRC-32 go into the trailer.
void WriteCompressedProgram(const std::filesystem::path& Program, TStream& Out, TLoaderTrailer& Trailer) {
  TStdioFileStream in(Program.string(), TStdioFileStream::TMode::fmOpenRead);
  struct TDeflater {
    z_stream z{};
    // Frees zlib's state also when a read or write raises halfway.
    ~TDeflater() { deflateEnd(&z); }
  } deflater;
  z_stream& z = deflater.z;
  if (deflateInit(&z, Z_BEST_COMPRESSION) != Z_OK) throw Exception("zlib: cannot start compressing");
  std::vector<uint8_t> input(65536), output(65536);
  // CRC-32 starts with all bits set and is inverted at the end; it covers the uncompressed bytes.
  uint32_t crc = 0xFFFFFFFF;
  uint64_t size = 0;
  int result = Z_OK;
  do {
    const size_t n = in.Read(input.data(), input.size());
    crc = CRC32Continue(crc, input.data(), n);
    size += n;
    z.next_in = input.data();
    z.avail_in = static_cast<uInt>(n);
    // An empty read marks the end of input and asks deflate to finish the stream.
    const int flush = n == 0 ? Z_FINISH : Z_NO_FLUSH;
    // A completely filled output buffer means that deflate may hold more, so it is called again
    // until room is left over.
    do {
      z.next_out = output.data();
      z.avail_out = static_cast<uInt>(output.size());
      result = deflate(&z, flush);
      Out.Write(output.data(), output.size() - z.avail_out);
    } while (z.avail_out == 0);
  } while (result != Z_STREAM_END);
  // The size is known only after the loop, so Out already holds the compressed bytes when this
  // raises.
  if (size == 0) throw Exception("the setup program \"" + Program.string() + "\" is empty");
  if (size > INT32_MAX) throw Exception("the setup program \"" + Program.string() + "\" is 2 GB or more");
  Trailer.ProgramSize = static_cast<uint32_t>(size);
  Trailer.ProgramCRC = ~crc;
}

// The runtime takes the offsets, and the positions of the records behind them, as signed
// 32-bit numbers.
void CheckLoaderFileSize(TStream& Out) {
  if (Out.Position() > INT32_MAX) throw Exception("the combined loader file would be 2 GB or more");
}

// A signature's certificate table starts at a multiple of 8 bytes; the trailer ends there, so
// that signing the file puts the table right behind it and adds no padding of its own.
void PadForCertificateTable(TStream& Out) {
  static const uint8_t zeros[CertificateTableAlignment] = {};
  const uint64_t end = uint64_t(Out.Position()) + LoaderTrailerSize;
  Out.Write(zeros, (CertificateTableAlignment - end % CertificateTableAlignment) % CertificateTableAlignment);
}

}  // namespace

TLoaderOffsets WriteLoaderData(TStream& Out, const std::vector<TMessageLanguage>& MessageLanguages, const TSetupData& Setup,
                               TStream& FileData) {
  TLoaderOffsets offsets;
  offsets.MessagesOffset = Out.Position();
  WriteMessagesBlock(Out, MessageLanguages);
  offsets.SetupDataOffset = Out.Position();
  WriteSetupData(Out, Setup);
  offsets.FileDataOffset = Out.Position();
  FileData.Seek(0, TSeekOrigin::soBeginning);
  CopyStream(FileData, Out);
  CheckLoaderFileSize(Out);
  return offsets;
}

TLoaderOffsets WriteLoaderFile(TStream& Out, const std::filesystem::path& Prefix,
                               const std::vector<TMessageLanguage>& MessageLanguages,
                               const TSetupData& Setup, TStream& FileData) {
  Out.Seek(0, TSeekOrigin::soBeginning);
  if (!Prefix.empty()) {
    TStdioFileStream prefix(Prefix.string(), TStdioFileStream::TMode::fmOpenRead);
    CopyStream(prefix, Out);
  }
  return WriteLoaderData(Out, MessageLanguages, Setup, FileData);
}

TLoaderTrailer WriteSingleFile(TStream& Out, const std::vector<uint8_t>& LoaderProgram,
                               const std::filesystem::path& SetupProgram, const std::vector<TMessageLanguage>& MessageLanguages,
                               const TSetupData& Setup, TStream& FileData) {
  TLoaderTrailer trailer;
  Out.Seek(0, TSeekOrigin::soBeginning);
  Out.Write(LoaderProgram.data(), LoaderProgram.size());
  trailer.ProgramOffset = static_cast<uint32_t>(Out.Position());
  WriteCompressedProgram(SetupProgram, Out, trailer);
  trailer.ProgramStoredSize = static_cast<uint32_t>(Out.Position() - trailer.ProgramOffset);
  const TLoaderOffsets offsets = WriteLoaderData(Out, MessageLanguages, Setup, FileData);
  trailer.MessagesOffset = static_cast<uint32_t>(offsets.MessagesOffset);
  trailer.SetupDataOffset = static_cast<uint32_t>(offsets.SetupDataOffset);
  trailer.FileDataOffset = static_cast<uint32_t>(offsets.FileDataOffset);
  PadForCertificateTable(Out);
  trailer.FileSize = static_cast<uint32_t>(Out.Position() + LoaderTrailerSize);
  uint8_t bytes[LoaderTrailerSize];
  WriteLoaderTrailer(bytes, trailer);
  Out.Write(bytes, sizeof bytes);
  CheckLoaderFileSize(Out);
  return trailer;
}

std::optional<TLoaderTrailer> FindSingleFileTrailer(TStream& File) {
  const int64_t size = File.Size();
  const std::vector<uint8_t> head = ReadImageHead(File);
  uint64_t end = 0;
  if (!FindLoaderTrailerEnd(head.data(), head.size(), uint64_t(size), end) || end < LoaderTrailerSize) return {};
  uint8_t bytes[LoaderTrailerSize];
  File.Seek(static_cast<int64_t>(end - LoaderTrailerSize), TSeekOrigin::soBeginning);
  File.ReadBuffer(bytes, sizeof bytes);
  TLoaderTrailer trailer;
  if (!ReadLoaderTrailer(bytes, end, trailer)) return {};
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
