/*
 * Keeps the uninstall log in memory, encodes and decodes the strings of its records, and hands the
 * records to the data file or to the undo. Records enter through AddRawEntry, directly or by way
 * of AddEntry. The log is saved in one go by WriteToFile, or as it grows: StartWritingThrough
 * opens the file, AddRawEntry then sends new records on, and FinishWritingThrough or
 * StopWritingThrough ends it. RecordsWritten says where the next write starts. UndoAll leaves its
 * work to a TUndoWalk.
 */
#include "install/UninstallLog.h"

#include <algorithm>

#include "base/Exceptions.h"
#include "base/LittleEndian.h"
#include "common/TextHelpers.h"
#include "install/RollbackJournal.h"
#include "install/UndoWalk.h"
#include "install/UninstallLogFile.h"
#include "setupdata/Messages.h"

namespace cw {

namespace {

constexpr uint8_t LenWord = 0xFD;   // a 16-bit length follows
constexpr uint8_t LenDWord = 0xFE;  // a 32-bit length follows
constexpr uint8_t ListEnd = 0xFF;

void AppendLength(std::vector<uint8_t>& Out, size_t Length) {
  uint8_t Buf[4];
  // Lengths stop at 0xFC because the three byte values above it are markers. A length of 300
  // becomes FD 2C 01.
  if (Length <= 0xFC) {
    Out.push_back(static_cast<uint8_t>(Length));
  } else if (Length <= 0xFFFF) {
    Out.push_back(LenWord);
    PutLE16(Buf, static_cast<uint16_t>(Length));
    Out.insert(Out.end(), Buf, Buf + 2);
  } else {
    Out.push_back(LenDWord);
    PutLE32(Buf, static_cast<uint32_t>(Length));
    Out.insert(Out.end(), Buf, Buf + 4);
  }
}

// Taken afresh for each write, so a name or version changed since the last one reaches the next
// header.
TUninstallLogIdentity IdentityOf(const TUninstallLog& Log) {
  return {Log.ProductIdent, Log.ProductName, Log.Version, static_cast<uint8_t>(Log.Flags.Bits)};
}

[[noreturn]] void RaiseBadRecord() { throw Exception(FormatMsg1(msgUninstallDataCorrupted, "")); }

// Reads Count bytes at Pos of Data, checked against its end.
const uint8_t* Take(const std::vector<uint8_t>& Data, size_t& Pos, size_t Count) {
  // Pos never passes the end, so the subtraction cannot wrap, while Pos + Count could where size_t
  // has 32 bits.
  if (Data.size() - Pos < Count) RaiseBadRecord();
  const uint8_t* P = Data.data() + Pos;
  Pos += Count;
  return P;
}

}  // namespace

int TSimpleStringList::IndexOf(const std::string& S) const {
  auto It = std::find(Items.begin(), Items.end(), S);
  return It == Items.end() ? -1 : static_cast<int>(It - Items.begin());
}

std::vector<uint8_t> EncodeEntryStrings(const std::vector<std::string>& Strings) {
  std::vector<uint8_t> Out;
  for (const std::string& S : Strings) {
    AppendLength(Out, S.size());
    Out.insert(Out.end(), S.begin(), S.end());
  }
  Out.push_back(ListEnd);
  return Out;
}

int DecodeEntryStrings(const TUndoRecord& Rec, std::span<std::string> Data) {
  for (std::string& S : Data) S.clear();
  size_t Pos = 0;
  int Decoded = 0;
  for (std::string& S : Data) {
    uint8_t B = *Take(Rec.Data, Pos, 1);
    if (B == ListEnd) break;
    size_t Length = B;
    // The cast undoes the sign of the 16-bit read: 40 9C comes back as -25536 and becomes 40000.
    if (B == LenWord)
      Length = static_cast<uint16_t>(GetLE16Signed(Take(Rec.Data, Pos, 2)));
    else if (B == LenDWord)
      Length = GetLE32(Take(Rec.Data, Pos, 4));
    const uint8_t* Chars = Take(Rec.Data, Pos, Length);
    S.assign(reinterpret_cast<const char*>(Chars), Length);
    ++Decoded;
  }
  return Decoded;
}

TUninstallLog::TUninstallLog(TUndoOperations& Ops) : Ops(Ops) {}

// Defined here because the header only forward-declares the types its unique_ptr members delete.
TUninstallLog::~TUninstallLog() = default;

void TUninstallLog::ClearEntries() {
  Records.clear();
  ProductIdent.clear();
  ProductName.clear();
  Flags = {};
}

void TUninstallLog::AddRawEntry(uint16_t Typ, int32_t ExtraData, const void* Data, uint32_t DataSize) {
  TUndoRecord& Rec = Records.emplace_back();
  Rec.Typ = Typ;
  Rec.ExtraData = ExtraData;
  const auto* P = static_cast<const uint8_t*>(Data);
  Rec.Data.assign(P, P + DataSize);
  // The record is already in memory, so the undo still finds it when this write raises.
  if (Writer) {
    Writer->Write(IdentityOf(*this), Records, RecordsWritten);
    RecordsWritten = Records.size();
  }
}

void TUninstallLog::AddEntry(uint16_t Typ, const std::vector<std::string>& Data, int32_t ExtraData) {
  std::vector<uint8_t> Encoded = EncodeEntryStrings(Data);
  // Raised first, so that the record written through is counted in a header of its version.
  Version = std::max(Version, UndoLogEntryVersion);
  AddRawEntry(Typ, ExtraData, Encoded.data(), static_cast<uint32_t>(Encoded.size()));
}

void TUninstallLog::WriteToFile(const std::string& Filename, bool Append, bool UpdateAppName) {
  auto File = Ops.OpenLogFile(Filename, Append ? TLogFileAccess::OpenExclusive : TLogFileAccess::CreateExclusive);
  WriteUninstallData(*File, Filename, Append, UpdateAppName, IdentityOf(*this), Records);
}

void TUninstallLog::StartWritingThrough(const std::string& Filename, bool Append, bool UpdateAppName) {
  ThroughFile = Ops.OpenLogFile(Filename, Append ? TLogFileAccess::OpenExclusive : TLogFileAccess::CreateExclusive);
  // The writer works on ThroughFile, so the file is opened first. If the first Write raises,
  // Writer is already set and StopWritingThrough can still restore the file.
  Writer = std::make_unique<TUninstallDataWriter>(*ThroughFile, Filename, Append, UpdateAppName);
  Writer->Write(IdentityOf(*this), Records);
  RecordsWritten = Records.size();
}

void TUninstallLog::FinishWritingThrough() {
  if (!Writer) return;
  // With no records left to add, this only rewrites the header.
  Writer->Write(IdentityOf(*this), Records, RecordsWritten);
  Writer->Finish(IdentityOf(*this));
  Writer.reset();
  ThroughFile.reset();
}

void TUninstallLog::StopWritingThrough() {
  if (!Writer) return;
  try {
    Writer->Restore();
  } catch (...) {
    // The rollback goes on; the file keeps its mark of an interrupted run for the next one.
  }
  Writer.reset();
  ThroughFile.reset();
}

// A file that cannot be opened or read counts as not interrupted.
bool TUninstallLog::WasInterrupted(const std::string& Filename) {
  try {
    auto File = Ops.OpenLogFile(Filename, TLogFileAccess::ReadDenyWrite);
    return UninstallDataInterrupted(*File);
  } catch (...) {
    return false;
  }
}

// The parameter hides the member of the same name, so the file is compared with the caller's
// value.
bool TUninstallLog::CanAppendTo(const std::string& Filename, const std::string& ProductIdent) {
  try {
    auto File = Ops.OpenLogFile(Filename, TLogFileAccess::ReadDenyWrite);
    return UninstallDataBelongsTo(*File, ProductIdent);
  } catch (...) {
    return false;
  }
}

bool TUninstallLog::UndoAll(bool CallFromUninstaller, const TDeleteUninstallerFilesCallback& DeleteUninstallerFiles) {
  // The walk lives for this call only, so each undo starts with empty directory lists.
  return TUndoWalk(*this, CallFromUninstaller).Run(DeleteUninstallerFiles);
}

bool TUninstallLog::AskRemoveSharedFile(const std::string&) { return true; }

void TUninstallLog::ReportUndoError(const std::exception& E) {
  Ops.ShowErrorBox(AddPeriod(E.what()), FormatMsg(msgUninstallAppTitle, {}));
}

void TSetupUninstallLog::ReportUndoError(const std::exception& E) {
  Ops.ShowErrorBox(AddPeriod(E.what()), FormatMsg(msgSetupAppTitle, {}));
}

void TSetupUninstallLog::UndoChangesFrom(int LogCount) {
  if (Journal) Journal->UndoFrom(LogCount);
}

void TSetupUninstallLog::AttachJournal(TRollbackJournal& J) {
  Journal = &J;
  // The counter captures this log, so it must not be called once the log is gone.
  J.SetLogCounter([this] { return Count(); });
}

}  // namespace cw
