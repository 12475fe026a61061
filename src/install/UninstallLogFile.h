#pragma once
// The uninstall data file (uninsNNN.dat). All integers little-endian.
//
//   header, 448 bytes:
//     0   64  UndoFileTag
//     64  128 ProductIdent, zero-terminated (at most 127 characters)
//     192 128 ProductName, zero-terminated (at most 127 characters)
//     320 4   Version
//     324 4   NumRecs
//     328 4   EndOffset: just after the last block
//     332 4   Flags (TUndoFileFlags in the low byte)
//     336 4   RunInProgress: 1 while an installation is still writing the file (written through
//             as it goes), 0 once it is complete; a file a killed run left keeps the 1
//     340 104 reserved
//     444 4   CRC-32 of the 444 bytes before it (0x11111111 is accepted too)
//   blocks up to EndOffset, each: Size (1..4096), NotSize (= ~Size), CRC-32 of the data, data.
//   The blocks' data, joined, is the record stream: per record Typ (uint16), ExtraData (int32),
//   DataSize (uint32) and the data bytes; oldest record first. A record may span blocks.
//   Bytes behind EndOffset are damage, except in a file whose RunInProgress is set: there they
//   are the part of an append that a kill cut short, and the next writer overwrites them.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/Stream.h"
#include "install/UninstallLog.h"

namespace cw {

// "Cobaltwise Uninstall Log (b)" padded with zero bytes to 64.
extern const std::array<uint8_t, 64> UndoFileTag;

constexpr uint32_t UndoBlockDataSize = 4096;
constexpr uint32_t UndoBlockHeaderSize = 12;
constexpr uint32_t UndoRecordHeaderSize = 10;

// The 448 header bytes with typed access; bytes without a field (reserved) are kept as read.
class TUndoFileHeader {
public:
  static constexpr uint32_t Size = 448;
  static constexpr uint32_t CRCedSize = 444;
  static constexpr uint32_t AnyCRC = 0x11111111;  // accepted in place of the real CRC

  std::array<uint8_t, Size> Bytes{};

  bool HasTag() const;
  void SetTag();
  std::string ProductIdent() const;
  void SetProductIdent(const std::string& S);
  std::string ProductName() const;
  void SetProductName(const std::string& S);
  int32_t Version() const;
  void SetVersion(int32_t V);
  int32_t NumRecs() const;
  void SetNumRecs(int32_t N);
  uint32_t EndOffset() const;
  void SetEndOffset(uint32_t Offset);
  uint8_t Flags() const;
  void SetFlags(uint8_t F);
  bool RunInProgress() const;
  void SetRunInProgress(bool InProgress);
  uint32_t CRC() const;
  void SetCRC(uint32_t C);

  uint32_t ComputeCRC() const;
  // The stored CRC is the real one or AnyCRC.
  bool CRCPasses() const;
};

// What the log contributes to the header.
struct TUninstallLogIdentity {
  std::string ProductIdent, ProductName;
  int32_t Version = 0;
  uint8_t Flags = 0;
};

// Writes an uninstall data file record by record while the installation goes on: each Write
// appends the records as blocks behind EndOffset and then rewrites the header that counts them,
// with RunInProgress set, so that the file read after a kill at any moment holds every record
// written before it. Finish clears RunInProgress: the file is complete. Filename is for error
// texts only.
class TUninstallDataWriter {
public:
  // Starts on a new, empty File (Append false: the placeholder header is written) or behind
  // EndOffset of an existing one, whose header is checked and remembered for Restore.
  TUninstallDataWriter(TStream& File, const std::string& Filename, bool Append, bool UpdateAppName);
  void Write(const TUninstallLogIdentity& Identity, const std::vector<TUndoRecord>& Records, size_t From = 0);
  void Finish(const TUninstallLogIdentity& Identity);
  // Puts an appended file back as it was before this writer started (its header, its length).
  void Restore();

private:
  void WriteHeader(const TUninstallLogIdentity& Identity, bool InProgress);

  TStream& File;
  const std::string Filename;
  const bool Append, UpdateAppName;
  TUndoFileHeader Header, Original;
};

// Writes Records at the end of a new file (Append false: File is empty) or behind EndOffset of
// an existing one (cutting off whatever lay behind it), then the updated header. Filename is for error texts only.
void WriteUninstallData(TStream& File, const std::string& Filename, bool Append, bool UpdateAppName,
                        const TUninstallLogIdentity& Identity, const std::vector<TUndoRecord>& Records);

// CanAppendTo's test on an open file: long enough, CRC passes, tag and ProductIdent match
// (exactly). Raises only what the stream raises.
bool UninstallDataBelongsTo(TStream& File, const std::string& ProductIdent);
// The file's header is intact and says an installation never finished writing it (it was
// killed, or the machine went down). Raises only what the stream raises.
bool UninstallDataInterrupted(TStream& File);

struct TUninstallData {
  TUndoFileHeader Header;
  std::vector<TUndoRecord> Records;
};

// Reads and checks a whole data file (header CRC and tag, every block, the record count; bytes
// behind the last block only where RunInProgress allows them); any
// inconsistency raises msgUninstallDataCorrupted with Filename, and a header Version above
// MaxVersion (an intact header) raises msgUninstallUnsupportedVer with Filename.
TUninstallData ReadUninstallData(TStream& File, const std::string& Filename, int32_t MaxVersion = INT32_MAX);

}  // namespace cw
