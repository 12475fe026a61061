// What the uninstaller reads before it removes anything: its data file (then undone with the
// uninstaller's setting against a machine of sets and maps) and the messages appended to its
// program. Bad input must end in one of the runtime's own exceptions, and a rejected data file
// must leave the log empty.
//
// Mode byte (the first), besides FuzzSupport.h's even/odd rule:
//   bit 2 clear: the rest is a data file; odd: the rest is a record count (4 bytes) and the
//                record stream, put into blocks behind a valid header;
//   bit 2 set:   the rest is an uninstaller program with its messages appended.
#include <cstdlib>

#include "../tests/unit/install/FakeUndoOperations.h"
#include "FuzzSupport.h"
#include "base/Exceptions.h"
#include "install/UninstallLog.h"
#include "install/UninstallLogFile.h"
#include "install/UninstallerMessages.h"
#include "setupdata/Messages.h"
#include "uninstall/UninstallData.h"

namespace {

using cw::fuzz::TBytes;

const std::string DataFile = "C:\\App\\unins000.dat";

// A data file with Records behind a valid header and valid blocks.
TBytes DataFileOf(int32_t NumRecs, const TBytes& Stream) {
  cw::TUndoFileHeader Header;
  Header.SetTag();
  Header.SetProductIdent("Fuzz");
  Header.SetProductName("Fuzz App");
  Header.SetVersion(cw::UndoLogEntryVersion);
  Header.SetNumRecs(NumRecs);
  TBytes File(Header.Bytes.begin(), Header.Bytes.end());
  for (size_t At = 0; At < Stream.size(); At += cw::UndoBlockDataSize) {
    const size_t N = std::min<size_t>(cw::UndoBlockDataSize, Stream.size() - At);
    cw::fuzz::AppendLE32(File, static_cast<uint32_t>(N));
    cw::fuzz::AppendLE32(File, ~static_cast<uint32_t>(N));
    cw::fuzz::AppendLE32(File, cw::CRC32Of(Stream.data() + At, N));
    File.insert(File.end(), Stream.begin() + static_cast<ptrdiff_t>(At), Stream.begin() + static_cast<ptrdiff_t>(At + N));
  }
  Header.SetEndOffset(static_cast<uint32_t>(File.size()));
  Header.SetCRC(Header.ComputeCRC());
  std::copy(Header.Bytes.begin(), Header.Bytes.end(), File.begin());
  return File;
}

TBytes SampleLogFile() {
  cw::test::TFakeUndoOperations Ops;
  cw::TUninstallLog Log(Ops);
  Log.ProductIdent = "Fuzz";
  Log.AddEntry(cw::utInstallBegin, {"pc", "user", "C:\\App", ""}, 0);
  Log.AddEntry(cw::utCheckMutexes, {"FuzzMutex"}, 0);
  Log.AddEntry(cw::utDeleteDirOrPattern, {"C:\\App"}, 0x02);
  Log.AddEntry(cw::utDeleteInstalledFile, {"C:\\App\\a.dll", "", "", ""}, 0x08 | 0x10);
  Log.AddEntry(cw::utRegRemoveKeyTree, {"Software\\Fuzz"}, static_cast<int32_t>(0x80000001));
  Log.AddEntry(cw::utDeleteMenuEntry, {"Group", ""}, 0);
  Log.AddEntry(cw::utRunProgram, {"C:\\App\\clean.exe", "/x", "", "tag"}, 0x01);
  Log.AddEntry(cw::utInstallEnd, {""}, 0);
  Log.WriteToFile(DataFile, false, false);
  return Ops.LogFiles[DataFile];
}

TBytes SampleProgram() {
  cw::TMessageLanguage Language{"en", "English", 0x0409, std::vector<std::string>(cw::SetupMessageCount, "text %1"), {}, {}, {}, {}};
  TBytes Exe(64, 'M');
  const TBytes Data = cw::BuildMessagesData({Language}), Tail = cw::UninstallerMsgTail("Tahoma", 8),
               Trailer = cw::UninstallerMsgTrailer(static_cast<uint32_t>(Exe.size()));
  for (const TBytes* Part : {&Data, &Tail, &Trailer}) Exe.insert(Exe.end(), Part->begin(), Part->end());
  return Exe;
}

const std::vector<TBytes>& Seeds() {
  static std::vector<TBytes> seeds;
  if (!seeds.empty()) return seeds;
  TBytes Raw{0};
  const TBytes Log = SampleLogFile();
  Raw.insert(Raw.end(), Log.begin(), Log.end());
  seeds.push_back(Raw);
  TBytes Wrapped{1};
  Wrapped.insert(Wrapped.end(), Log.begin() + 324, Log.begin() + 328);  // NumRecs
  size_t Pos = cw::TUndoFileHeader::Size;
  while (Pos + cw::UndoBlockHeaderSize < Log.size()) {
    const size_t N = cw::fuzz::LE32At(Log.data() + Pos);
    Wrapped.insert(Wrapped.end(), Log.begin() + static_cast<ptrdiff_t>(Pos + 12), Log.begin() + static_cast<ptrdiff_t>(Pos + 12 + N));
    Pos += 12 + N;
  }
  seeds.push_back(Wrapped);
  TBytes Program{4};
  const TBytes Exe = SampleProgram();
  Program.insert(Program.end(), Exe.begin(), Exe.end());
  seeds.push_back(Program);
  return seeds;
}

void LoadAndUndo(TBytes File) {
  cw::test::TFakeUndoOperations Ops;
  Ops.LogFiles[DataFile] = std::move(File);
  cw::TUninstallLog Log(Ops);
  try {
    cw::test::TBytesViewStream Stream(Ops.LogFiles[DataFile]);
    cw::LoadUninstallLog(Stream, DataFile, Log);
  } catch (const cw::Exception&) {
    if (Log.Count() != 0) std::abort();  // a rejected file must load nothing
    return;
  }
  (void)cw::LoggedMutexes(Log);
  Log.UndoAll(true, [] {});
  if (Log.Count() != 0) std::abort();
}

void ReadProgram(const TBytes& Exe) {
  cw::TMemoryStream File(Exe);
  cw::TUninstallerMessages Messages;
  try {
    if (cw::ReadAppendedUninstallerMessages(File, Messages)) cw::LoadMessageTableFromData(Messages.Data);
  } catch (const cw::Exception&) {
  }
  cw::FreeMessageTable();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  cw::fuzz::SeedEmptyCorpus(argc, argv, Seeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size == 0) return 0;
  const uint8_t Mode = Data[0];
  TBytes Rest(Data + 1, Data + Size);
  if (Mode & 4) {
    ReadProgram(Rest);
  } else if ((Mode & 1) == 0) {
    LoadAndUndo(std::move(Rest));
  } else if (Rest.size() >= 4) {
    const auto NumRecs = static_cast<int32_t>(cw::fuzz::LE32At(Rest.data()));
    LoadAndUndo(DataFileOf(NumRecs, TBytes(Rest.begin() + 4, Rest.end())));
  }
  return 0;
}
