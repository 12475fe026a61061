/*
 * Reads and writes the uninstall data file: a fixed-size header followed by blocks that carry one
 * continuous stream of records. TUninstallDataWriter adds blocks at the header's end offset and
 * then rewrites the header, which alone decides how much of the file counts. The header is marked
 * as in progress by Write and unmarked by Finish, while Restore puts back the header the run
 * started with. Reading goes the other way: ReadUninstallData checks the header, joins the checked
 * blocks into one stream and splits that into records. A mismatch found on the way raises the
 * corrupted-data message.
 */
#include "install/UninstallLogFile.h"

#include <algorithm>
#include <cstring>

#include "base/Exceptions.h"
#include "base/LittleEndian.h"
#include "setupdata/Crc32.h"
#include "setupdata/Messages.h"

namespace cw {

namespace {

constexpr std::array<uint8_t, 64> MakeUndoFileTag() {
  std::array<uint8_t, 64> Tag{};
  const char Text[] = "Cobaltwise Uninstall Log (b)";
  // The bytes after the text stay zero, and HasTag compares them too.
  for (size_t I = 0; Text[I] != 0; ++I) Tag[I] = static_cast<uint8_t>(Text[I]);
  return Tag;
}

// Header field offsets.
enum : uint32_t {
  // The text fields follow each other without a gap: 64 + 128 = 192 and 192 + 128 = 320, so
  // resizing one moves everything behind it.
  OfsTag = 0,
  OfsProductIdent = 64,
  OfsProductName = 192,
  TextFieldSize = 128,
  OfsVersion = 320,
  OfsNumRecs = 324,
  OfsEndOffset = 328,
  OfsFlags = 332,
  OfsRunInProgress = 336,
  OfsCRC = 444,
};

// A zero-terminated text field; the last byte always stays zero.
std::string GetText(const uint8_t* P) {
  // If no zero is found, End is the end of the field and the read still stays inside it.
  const auto* End = std::find(P, P + TextFieldSize, 0);
  return std::string(P, End);
}
void PutText(uint8_t* P, const std::string& S) {
  // Clearing first removes the rest of a longer earlier text and supplies the terminator. A text
  // of 200 bytes is cut to 127.
  std::memset(P, 0, TextFieldSize);
  std::memcpy(P, S.data(), std::min<size_t>(S.size(), TextFieldSize - 1));
}

[[noreturn]] void RaiseCorrupted(const std::string& Filename) {
  throw Exception(FormatMsg1(msgUninstallDataCorrupted, Filename));
}

// Cuts the record stream into blocks of at most UndoBlockDataSize bytes, each behind its header.
class TUndoBlockWriter {
public:
  explicit TUndoBlockWriter(TStream& File) : File(File) {}

  void Write(const void* Data, size_t Count) {
    const auto* P = static_cast<const uint8_t*>(Data);
    while (Count > 0) {
      // A record may run across blocks: with 6 bytes of room, a 10-byte record header leaves its
      // last 4 bytes to the next block.
      size_t N = std::min<size_t>(Count, UndoBlockDataSize - Used);
      std::memcpy(Buffer.data() + Used, P, N);
      Used += static_cast<uint32_t>(N);
      P += N;
      Count -= N;
      // Flushing at once keeps Used below the limit between rounds, so N is at least 1 and the
      // loop ends.
      if (Used == UndoBlockDataSize) Flush();
    }
  }

  void Flush() {
    // The reader takes a block of size 0 for damage, so none may be written.
    if (Used == 0) return;
    uint8_t Header[UndoBlockHeaderSize];
    PutLE32(Header, Used);
    // The complement lets the reader reject a damaged size before relying on it.
    PutLE32(Header + 4, ~Used);
    PutLE32(Header + 8, CRC32Of(Buffer.data(), Used));
    File.WriteBuffer(Header, sizeof Header);
    File.WriteBuffer(Buffer.data(), Used);
    Used = 0;
  }

private:
  TStream& File;
  std::array<uint8_t, UndoBlockDataSize> Buffer;
  uint32_t Used = 0;
};

void WriteRecord(TUndoBlockWriter& Writer, const TUndoRecord& Rec) {
  uint8_t Header[UndoRecordHeaderSize];
  PutLE16(Header, Rec.Typ);
  PutLE32(Header + 2, static_cast<uint32_t>(Rec.ExtraData));
  PutLE32(Header + 6, static_cast<uint32_t>(Rec.Data.size()));
  Writer.Write(Header, sizeof Header);
  Writer.Write(Rec.Data.data(), Rec.Data.size());
}

TUndoFileHeader ReadHeader(TStream& File) {
  TUndoFileHeader Header;
  File.Seek(0, TSeekOrigin::soBeginning);
  File.ReadBuffer(Header.Bytes.data(), Header.Bytes.size());
  return Header;
}

// The record stream of a data file: the checked data of every block up to EndOffset.
std::vector<uint8_t> ReadRecordStream(TStream& File, const TUndoFileHeader& Header, const std::string& Filename) {
  std::vector<uint8_t> Stream;
  // 64 bits wide, so adding a block's size to a 32-bit offset cannot wrap.
  uint64_t Pos = TUndoFileHeader::Size;
  const uint64_t End = Header.EndOffset();
  File.Seek(static_cast<int64_t>(Pos), TSeekOrigin::soBeginning);
  while (Pos < End) {
    uint8_t BlockHeader[UndoBlockHeaderSize];
    if (End - Pos < UndoBlockHeaderSize) RaiseCorrupted(Filename);
    File.ReadBuffer(BlockHeader, sizeof BlockHeader);
    uint32_t Size = GetLE32(BlockHeader);
    // Checked before the resize, so a damaged size can neither ask for a huge buffer nor lead past
    // the end offset.
    if (Size == 0 || Size > UndoBlockDataSize || GetLE32(BlockHeader + 4) != ~Size ||
        End - Pos - UndoBlockHeaderSize < Size)
      RaiseCorrupted(Filename);
    size_t Old = Stream.size();
    Stream.resize(Old + Size);
    File.ReadBuffer(Stream.data() + Old, Size);
    if (CRC32Of(Stream.data() + Old, Size) != GetLE32(BlockHeader + 8)) RaiseCorrupted(Filename);
    Pos += UndoBlockHeaderSize + Size;
  }
  // Blocks are joined before parsing because a record may begin in one and end in another.
  return Stream;
}

std::vector<TUndoRecord> ParseRecords(const std::vector<uint8_t>& Stream, int32_t NumRecs,
                                      const std::string& Filename) {
  if (NumRecs < 0) RaiseCorrupted(Filename);
  std::vector<TUndoRecord> Records;
  size_t Pos = 0;
  for (int32_t I = 0; I < NumRecs; ++I) {
    // Pos never exceeds the stream's size, so the unsigned subtraction cannot wrap here or in the
    // check of DataSize below.
    if (Stream.size() - Pos < UndoRecordHeaderSize) RaiseCorrupted(Filename);
    const uint8_t* P = Stream.data() + Pos;
    uint32_t DataSize = GetLE32(P + 6);
    Pos += UndoRecordHeaderSize;
    if (Stream.size() - Pos < DataSize) RaiseCorrupted(Filename);
    TUndoRecord& Rec = Records.emplace_back();
    Rec.Typ = static_cast<uint16_t>(GetLE16Signed(P));
    Rec.ExtraData = static_cast<int32_t>(GetLE32(P + 2));
    Rec.Data.assign(Stream.begin() + static_cast<ptrdiff_t>(Pos),
                    Stream.begin() + static_cast<ptrdiff_t>(Pos + DataSize));
    Pos += DataSize;
  }
  // Bytes left over mean that the header's count and the stream disagree.
  if (Pos != Stream.size()) RaiseCorrupted(Filename);
  return Records;
}

}  // namespace

const std::array<uint8_t, 64> UndoFileTag = MakeUndoFileTag();


bool TUndoFileHeader::HasTag() const { return std::memcmp(Bytes.data() + OfsTag, UndoFileTag.data(), 64) == 0; }
void TUndoFileHeader::SetTag() { std::memcpy(Bytes.data() + OfsTag, UndoFileTag.data(), 64); }
std::string TUndoFileHeader::ProductIdent() const { return GetText(Bytes.data() + OfsProductIdent); }
void TUndoFileHeader::SetProductIdent(const std::string& S) { PutText(Bytes.data() + OfsProductIdent, S); }
std::string TUndoFileHeader::ProductName() const { return GetText(Bytes.data() + OfsProductName); }
void TUndoFileHeader::SetProductName(const std::string& S) { PutText(Bytes.data() + OfsProductName, S); }
int32_t TUndoFileHeader::Version() const { return static_cast<int32_t>(GetLE32(Bytes.data() + OfsVersion)); }
void TUndoFileHeader::SetVersion(int32_t V) { PutLE32(Bytes.data() + OfsVersion, static_cast<uint32_t>(V)); }
int32_t TUndoFileHeader::NumRecs() const { return static_cast<int32_t>(GetLE32(Bytes.data() + OfsNumRecs)); }
void TUndoFileHeader::SetNumRecs(int32_t N) { PutLE32(Bytes.data() + OfsNumRecs, static_cast<uint32_t>(N)); }
uint32_t TUndoFileHeader::EndOffset() const { return GetLE32(Bytes.data() + OfsEndOffset); }
void TUndoFileHeader::SetEndOffset(uint32_t Offset) { PutLE32(Bytes.data() + OfsEndOffset, Offset); }
uint8_t TUndoFileHeader::Flags() const { return Bytes[OfsFlags]; }
// Stored as a 32-bit value, which also zeroes the three bytes behind the flags byte.
void TUndoFileHeader::SetFlags(uint8_t F) { PutLE32(Bytes.data() + OfsFlags, F); }
bool TUndoFileHeader::RunInProgress() const { return GetLE32(Bytes.data() + OfsRunInProgress) != 0; }
void TUndoFileHeader::SetRunInProgress(bool InProgress) { PutLE32(Bytes.data() + OfsRunInProgress, InProgress ? 1 : 0); }
uint32_t TUndoFileHeader::CRC() const { return GetLE32(Bytes.data() + OfsCRC); }
void TUndoFileHeader::SetCRC(uint32_t C) { PutLE32(Bytes.data() + OfsCRC, C); }
uint32_t TUndoFileHeader::ComputeCRC() const { return CRC32Of(Bytes.data(), CRCedSize); }
bool TUndoFileHeader::CRCPasses() const { return CRC() == ComputeCRC() || CRC() == AnyCRC; }

TUninstallDataWriter::TUninstallDataWriter(TStream& File, const std::string& Filename, bool Append, bool UpdateAppName)
    : File(File), Filename(Filename), Append(Append), UpdateAppName(UpdateAppName) {
  if (Append) {
    // The header is kept whole, so bytes that no setter touches go back into the file unchanged.
    Header = ReadHeader(File);
    // Writing anywhere else would overwrite the header or leave a hole the reader cannot cross.
    if (Header.EndOffset() < TUndoFileHeader::Size || Header.EndOffset() > static_cast<uint64_t>(File.Size()))
      RaiseCorrupted(Filename);
  } else {
    // Reserves the header's space, since Write puts the first block right behind it.
    Header.SetEndOffset(TUndoFileHeader::Size);
    File.Seek(0, TSeekOrigin::soBeginning);
    File.WriteBuffer(Header.Bytes.data(), Header.Bytes.size());
  }
  // Restore writes this copy back, and WriteHeader merges its version and flags into each new
  // header.
  Original = Header;
}

void TUninstallDataWriter::Write(const TUninstallLogIdentity& Identity, const std::vector<TUndoRecord>& Records,
                                 size_t From) {
  // Each Write ends with a flush, so the end offset is a block boundary. A record written through
  // on its own therefore gets its own block.
  File.Seek(Header.EndOffset(), TSeekOrigin::soBeginning);
  TUndoBlockWriter Writer(File);
  for (size_t I = From; I < Records.size(); ++I) {
    WriteRecord(Writer, Records[I]);
    // Counts on from the file's own number: 3 records appended to a log of 10 make 13.
    Header.SetNumRecs(static_cast<int32_t>(static_cast<uint32_t>(Header.NumRecs()) + 1));
  }
  Writer.Flush();
  const int64_t End = File.Position();
  // The end offset field has 32 bits. Raising here comes before WriteHeader, so the header in the
  // file still describes the state before this write.
  if (End > int64_t(UINT32_MAX)) throw EInOutError("Uninstall data file too large: " + Filename);
  Header.SetEndOffset(static_cast<uint32_t>(End));
  WriteHeader(Identity, true);
}

void TUninstallDataWriter::Finish(const TUninstallLogIdentity& Identity) {
  // Bytes an earlier, longer write (or a killed run) left behind the end would read as damage.
  if (File.Size() > Header.EndOffset()) {
    File.Seek(Header.EndOffset(), TSeekOrigin::soBeginning);
    File.Truncate();
  }
  // Unmarked only after the cut, because ReadUninstallData tolerates bytes behind the end offset
  // only while the mark is set.
  WriteHeader(Identity, false);
}

// Works because Write adds blocks only from the original end offset on, so the earlier ones are
// still as they were. For a new file just the header remains.
void TUninstallDataWriter::Restore() {
  File.Seek(0, TSeekOrigin::soBeginning);
  File.WriteBuffer(Original.Bytes.data(), Original.Bytes.size());
  File.Seek(Original.EndOffset(), TSeekOrigin::soBeginning);
  File.Truncate();
  Header = Original;
}

// The header last: a kill before it leaves the file as the previous header describes it.
void TUninstallDataWriter::WriteHeader(const TUninstallLogIdentity& Identity, bool InProgress) {
  Header.SetTag();
  Header.SetProductIdent(Identity.ProductIdent);
  if (!Append || UpdateAppName) Header.SetProductName(Identity.ProductName);
  // An appended file still holds its older records, so its version never drops: a file at 5 stays
  // at 5 when the log is at 4.
  Header.SetVersion(std::max(Original.Version(), Identity.Version));
  // Flags add up over the runs: 0x01 in the file and 0x04 in the log give 0x05.
  Header.SetFlags(Original.Flags() | Identity.Flags);
  Header.SetRunInProgress(InProgress);
  // Computed after the other fields are set; a later change to a summed field would make the check
  // fail.
  Header.SetCRC(Header.ComputeCRC());
  File.Seek(0, TSeekOrigin::soBeginning);
  File.WriteBuffer(Header.Bytes.data(), Header.Bytes.size());
}

void WriteUninstallData(TStream& File, const std::string& Filename, bool Append, bool UpdateAppName,
                        const TUninstallLogIdentity& Identity, const std::vector<TUndoRecord>& Records) {
  TUninstallDataWriter Writer(File, Filename, Append, UpdateAppName);
  // Leaves the file marked as in progress until Finish, so a kill between the two shows up as an
  // interrupted run.
  Writer.Write(Identity, Records);
  Writer.Finish(Identity);
}

bool UninstallDataBelongsTo(TStream& File, const std::string& ProductIdent) {
  // A shorter file has no complete header to read. Only the header is examined here; the blocks
  // are checked when the records are read.
  if (File.Size() < TUndoFileHeader::Size) return false;
  TUndoFileHeader Header = ReadHeader(File);
  return Header.CRCPasses() && Header.HasTag() && Header.ProductIdent() == ProductIdent;
}

bool UninstallDataInterrupted(TStream& File) {
  if (File.Size() < TUndoFileHeader::Size) return false;
  TUndoFileHeader Header = ReadHeader(File);
  return Header.CRCPasses() && Header.HasTag() && Header.RunInProgress();
}

TUninstallData ReadUninstallData(TStream& File, const std::string& Filename, int32_t MaxVersion) {
  if (File.Size() < TUndoFileHeader::Size) RaiseCorrupted(Filename);
  TUninstallData Result;
  Result.Header = ReadHeader(File);
  const TUndoFileHeader& H = Result.Header;
  // Checksum and tag come first, since the version and offsets mean nothing in a file that fails
  // them.
  if (!H.CRCPasses() || !H.HasTag()) RaiseCorrupted(Filename);
  // Records of a newer format may not even parse, so the version is looked at first.
  if (H.Version() > MaxVersion) throw Exception(FormatMsg1(msgUninstallUnsupportedVer, Filename));
  // Bytes behind the last block are damage too: the writer never leaves any, but for the cut
  // short append of a run that did not finish.
  const uint64_t Size = static_cast<uint64_t>(File.Size());
  // An end offset of 1000 in a file of 1200 bytes is accepted only with the in-progress mark, and
  // the last 200 bytes are then ignored.
  if (H.EndOffset() < TUndoFileHeader::Size || H.EndOffset() > Size || (H.EndOffset() < Size && !H.RunInProgress()))
    RaiseCorrupted(Filename);
  Result.Records = ParseRecords(ReadRecordStream(File, H, Filename), H.NumRecs(), Filename);
  return Result;
}

}  // namespace cw
