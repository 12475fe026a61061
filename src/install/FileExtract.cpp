#include "install/FileExtract.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/Exceptions.h"
#include "base/LittleEndian.h"
#include "common/PathFunc.h"
#include "common/RunState.h"
#include "install/InstallProgress.h"
#include "setupdata/Inflate.h"
#include "setupdata/Messages.h"

namespace cw {

TNewDiskPrompt NewDiskPrompt = nullptr;

namespace {

constexpr uint8_t SliceFileTag[8] = {'i', 'd', 's', 'k', 'a', '3', '2', 0x1A};
constexpr uint8_t CompressedFileTag[4] = {'z', 'l', 'b', 0x1A};
constexpr int64_t SliceHeaderSize = 12;
constexpr size_t RawCopyBufferSize = 32768;

// What the decompressor's callbacks receive as their Data.
struct TInflateContext {
  TFileExtractor& Extractor;
  TExtractState& State;
};

size_t ReadCallback(void* Buffer, size_t Size, void* Data) {
  auto* Context = static_cast<TInflateContext*>(Data);
  return Context->Extractor.ReadSliceData(Buffer, Size, Context->State);
}

size_t WriteCallback(const void* Buffer, size_t Size, void* Data) {
  auto* Context = static_cast<TInflateContext*>(Data);
  return Context->Extractor.WriteDestData(Buffer, Size, Context->State);
}

// Reads up to Count bytes, fewer only at the end of the stream.
size_t ReadFully(TStream& Stream, void* Buffer, size_t Count) {
  auto* P = static_cast<uint8_t*>(Buffer);
  size_t Total = 0;
  while (Total < Count) {
    const size_t N = Stream.Read(P + Total, Count - Total);
    if (N == 0) break;
    Total += N;
  }
  return Total;
}

bool LocationIsConsistent(const TFileDataItem& Location) {
  return Location.SliceOffset >= 0 && Location.CompressedSize >= 0 &&
         Location.UncompressedSize >= 0 && Location.FirstSliceNo <= Location.LastSliceNo;
}

}  // namespace

void RaiseSourceCorrupted() { throw Exception(MessageTable[msgSourceIsCorrupted]); }

std::string SliceFileName(int32_t SliceNumber) {
  return SetupData.InstallHeader.SliceBaseName + "-" + std::to_string(SliceNumber) + ".bin";
}

std::string TFileExtractor::LocationSourceName(const TFileDataItem& Location) {
  if (RunFacts.Start.FileDataOffset != 0) return RunFacts.Start.SetupProgramFile;
  if (Source && OpenSliceNo == Location.FirstSliceNo) return SourceName;
  CloseSource();
  return LocateSliceFile(Location.FirstSliceNo);
}

std::string TFileExtractor::LocateSliceFile(int32_t SliceNumber) {
  const std::string SliceName = SliceFileName(SliceNumber);
  const std::string DiskDir = "..\\DISK" + std::to_string(SliceNumber) + "\\";
  const std::string Candidates[] = {
      AddBackslash(LastSliceDir) + SliceName,
      AddBackslash(RunFacts.Start.SetupSourceDir) + SliceName,
      FileSystem.ExpandFileName(AddBackslash(LastSliceDir) + DiskDir + SliceName),
      FileSystem.ExpandFileName(AddBackslash(RunFacts.Start.SetupSourceDir) + DiskDir + SliceName),
  };
  for (const std::string& Name : Candidates)
    if (FileSystem.FileExists(Name)) return Name;

  // None has it: the user is asked for the disk.
  std::string Path;
  if (!NewDiskPrompt || !NewDiskPrompt(SliceNumber, SliceName, RunFacts.Start.SetupSourceDir, Path)) throw EAbort();
  LastSliceDir = Path;
  return AddBackslash(Path) + SliceName;
}

void TFileExtractor::OpenSource(const std::string& Name) {
  if (Source && Name == SourceName) {
    Source->Seek(0, TSeekOrigin::soBeginning);
    return;
  }
  CloseSource();
  Source = FileSystem.OpenSource(Name);
  SourceName = Name;
}

void TFileExtractor::CloseSource() {
  Source.reset();
  SourceName.clear();
  OpenSliceNo = 0;
}

void TFileExtractor::CheckSliceHeader() {
  uint8_t Header[SliceHeaderSize];
  if (ReadFully(*Source, Header, sizeof Header) != sizeof Header ||
      std::memcmp(Header, SliceFileTag, sizeof SliceFileTag) != 0 ||
      static_cast<int64_t>(GetLE32(Header + 8)) != Source->Size())
    RaiseSourceCorrupted();
}

void TFileExtractor::ExtractLocationData(const TFileDataItem& Location) {
  if (!LocationIsConsistent(Location)) RaiseSourceCorrupted();
  if (RunFacts.Start.FileDataOffset == 0 && OpenSliceNo != Location.FirstSliceNo) {
    CheckSliceHeader();
    OpenSliceNo = Location.FirstSliceNo;
  }

  Source->Seek(RunFacts.Start.FileDataOffset + Location.SliceOffset, TSeekOrigin::soBeginning);
  uint8_t Tag[sizeof CompressedFileTag];
  if (ReadFully(*Source, Tag, sizeof Tag) != sizeof Tag ||
      std::memcmp(Tag, CompressedFileTag, sizeof Tag) != 0)
    RaiseSourceCorrupted();

  TExtractState State{Location.FirstSliceNo, Location.LastSliceNo, Location.CompressedSize,
                      Location.UncompressedSize, 0};
  TInflateContext Context{*this, State};
  uint32_t Adler = 0;
  try {
    if (!InflateStream(ReadCallback, WriteCallback, &Context, Adler)) RaiseSourceCorrupted();
  } catch (const EZlibDataError&) {
    RaiseSourceCorrupted();
  } catch (const EZlibInternalError& E) {
    // A zlib stream cut short by CompressedSize ends without its final block.
    if (E.Code == Z_BUF_ERROR) RaiseSourceCorrupted();
    throw;
  }
  if (State.BytesWritten != Location.UncompressedSize || Adler != Location.DataChecksum)
    RaiseSourceCorrupted();
}

size_t TFileExtractor::ReadSliceData(void* Buffer, size_t Count, TExtractState& Data) {
  const size_t Result = std::min(Count, static_cast<size_t>(std::max(Data.BytesLeft, 0)));
  if (Result == 0) return 0;
  auto* P = static_cast<uint8_t*>(Buffer);
  size_t Delivered = 0;
  while (Delivered < Result) {
    const size_t N = Source->Read(P + Delivered, Result - Delivered);
    if (N == 0) {
      SwitchToNextSlice(Data);
      continue;
    }
    Delivered += N;
    Data.BytesLeft -= static_cast<int32_t>(N);
  }
  if (ProgressOnRead) {
    SetProgress(false, static_cast<int64_t>(Result));
    PumpEvents();
  }
  return Result;
}

void TFileExtractor::SwitchToNextSlice(TExtractState& Data) {
  // A record lives in one loader file, and never beyond its last slice.
  if (RunFacts.Start.FileDataOffset != 0 || Data.CurSlice >= Data.LastSliceNo) RaiseSourceCorrupted();
  CloseSource();
  ++Data.CurSlice;
  OpenSource(LocateSliceFile(Data.CurSlice));
  CheckSliceHeader();
  OpenSliceNo = Data.CurSlice;
}

size_t TFileExtractor::WriteDestData(const void* Buffer, size_t Count, TExtractState& Data) {
  if (static_cast<int64_t>(Data.BytesWritten) + static_cast<int64_t>(Count) > Data.ExpectedSize)
    RaiseSourceCorrupted();
  Dest->Write(Buffer, Count);
  Data.BytesWritten += static_cast<int32_t>(Count);
  return Count;
}

void TFileExtractor::CopyRawData() {
  std::vector<uint8_t> Buffer(RawCopyBufferSize);
  for (;;) {
    const size_t N = Source->Read(Buffer.data(), Buffer.size());
    if (N == 0) break;
    Dest->Write(Buffer.data(), N);
    SetProgress(false, static_cast<int64_t>(N));
    PumpEvents();
  }
}

}  // namespace cw
