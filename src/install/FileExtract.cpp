#include "install/FileExtract.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <zlib.h>

#include "base/Exceptions.h"
#include "base/LittleEndian.h"
#include "common/PathNames.h"
#include "common/RunState.h"
#include "install/InstallProgress.h"
#include "setupdata/FileDataCodec.h"
#include "setupdata/Messages.h"

namespace cw {

TNewDiskPrompt NewDiskPrompt = nullptr;

namespace {

constexpr uint8_t SliceFileTag[8] = {'i', 'd', 's', 'k', 'a', '3', '2', 0x1A};
constexpr int64_t SliceHeaderSize = 12;
constexpr size_t RawCopyBufferSize = 32768;
constexpr int64_t InputBufferSize = 65536;
constexpr int64_t ChunkSizeMax = 1 << 20;  // decoded bytes handed over at a time
// Records smaller than this are decoded on the installing thread: a thread would cost more
// than it saves.
constexpr int32_t ThreadedBlockSize = 256 * 1024;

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
  return Location.SliceOffset >= 0 && Location.CompressedSize >= 0 && Location.BlockCompressedSize >= 0 &&
         Location.UncompressedSize >= 0 && Location.FirstSliceNo <= Location.LastSliceNo;
}

// The gauge moves by a file's CompressedSize in step with the bytes written.
class TFileProgress {
public:
  TFileProgress(const TFileDataItem& Location, TInstallProgress* Reported) : Location(Location), Shown(Reported) {}
  void Written(int64_t Bytes) {
    if (!Shown) return;
    Done += Bytes;
    const int64_t Due = Location.UncompressedSize == 0
                            ? Location.CompressedSize
                            : static_cast<int64_t>(Location.CompressedSize) * Done / Location.UncompressedSize;
    if (Due > Reported) Shown->SetProgress(false, Due - Reported);
    Reported = Due;
    Shown->PumpEvents();
  }

private:
  const TFileDataItem& Location;
  TInstallProgress* Shown;
  int64_t Done = 0, Reported = 0;
};

}  // namespace

// The record being decoded: where it is, how far its input and output have got, and the
// decoding ahead (declared last, so that its thread is stopped before the rest goes).
struct TFileExtractor::TBlock {
  int32_t FirstSliceNo = 0, SliceOffset = 0, LastSliceNo = 0, CurSlice = 0;
  int64_t CompressedLeft = 0;  // bytes of the record not yet read from the source
  uint64_t Position = 0;       // decoded bytes taken by the installing thread
  std::unique_ptr<TFileDataDecoder> Decoder;
  bool PerFile = false;  // a zlib record holds one file, and its stream ends with it
  std::unique_ptr<uint8_t[]> Input;
  size_t InputSize = 0, InputPos = 0, InputEnd = 0;
  const TDecodedChunk* Chunk = nullptr;  // the chunk being taken, and how much of it was
  size_t ChunkPos = 0;
  std::unique_ptr<TDecodeAhead> Ahead;
};

void RaiseSourceCorrupted() { throw Exception(MessageTable[msgSourceIsCorrupted]); }

std::string SliceFileName(int32_t SliceNumber) {
  return SetupData.InstallHeader.SliceBaseName + "-" + std::to_string(SliceNumber) + ".bin";
}

TFileExtractor::TFileExtractor(TSliceFileSystem& FileSystem, TThreadHost* ThreadHost)
    : FileSystem(FileSystem), ThreadHost(ThreadHost) {}

TFileExtractor::~TFileExtractor() { EndBlock(); }

std::string TFileExtractor::LocationSourceName(const TFileDataItem& Location) {
  if (Start.FileDataOffset != 0) return Start.SetupProgramFile;
  if (Source && (BlockServes(Location) || OpenSliceNo == Location.FirstSliceNo)) return SourceName;
  CloseSource();
  return LocateSliceFile(Location.FirstSliceNo);
}

std::string TFileExtractor::LocateSliceFile(int32_t SliceNumber) {
  const std::string SliceName = SliceFileName(SliceNumber);
  const std::string DiskDir = "..\\DISK" + std::to_string(SliceNumber) + "\\";
  const std::string Candidates[] = {
      AddBackslash(LastSliceDir) + SliceName,
      AddBackslash(Start.SetupSourceDir) + SliceName,
      FileSystem.ExpandFileName(AddBackslash(LastSliceDir) + DiskDir + SliceName),
      FileSystem.ExpandFileName(AddBackslash(Start.SetupSourceDir) + DiskDir + SliceName),
  };
  for (const std::string& Name : Candidates)
    if (FileSystem.FileExists(Name)) return Name;

  // None has it: the user is asked for the disk.
  std::string Path;
  if (!NewDiskPrompt || !NewDiskPrompt(SliceNumber, SliceName, Start.SetupSourceDir, Path)) throw EUserCancelled();
  LastSliceDir = Path;
  return AddBackslash(Path) + SliceName;
}

void TFileExtractor::OpenSource(const std::string& Name) {
  if (Source && Name == SourceName) {
    // The open block reads on from where it is.
    if (!Block) Source->Seek(0, TSeekOrigin::soBeginning);
    return;
  }
  CloseSource();
  Source = FileSystem.OpenSource(Name);
  SourceName = Name;
}

void TFileExtractor::CloseSource() {
  EndBlock();
  Source.reset();
  SourceName.clear();
  OpenSliceNo = 0;
}

void TFileExtractor::OpenRawSource(const std::string& Name) {
  RawSource.reset();
  RawSource = FileSystem.OpenSource(Name);
}

void TFileExtractor::CloseRawSource() { RawSource.reset(); }

void TFileExtractor::ReplaceSource(const std::string& Name) {
  Source.reset();
  OpenSliceNo = 0;
  Source = FileSystem.OpenSource(Name);
  SourceName = Name;
}

void TFileExtractor::CheckSliceHeader() {
  uint8_t Header[SliceHeaderSize];
  // The size in bytes 8 to 11 must equal the real file size, so a slice that was cut short is
  // refused before any of its data is used.
  if (ReadFully(*Source, Header, sizeof Header) != sizeof Header ||
      std::memcmp(Header, SliceFileTag, sizeof SliceFileTag) != 0 ||
      static_cast<int64_t>(GetLE32(Header + 8)) != Source->Size())
    RaiseSourceCorrupted();
}

bool TFileExtractor::BlockServes(const TFileDataItem& Location) const {
  return Block && Block->FirstSliceNo == Location.FirstSliceNo && Block->SliceOffset == Location.SliceOffset &&
         Block->Position <= Location.SolidOffset;
}

void TFileExtractor::EndBlock() { Block.reset(); }

void TFileExtractor::StartBlock(const TFileDataItem& Location) {
  EndBlock();
  if (Start.FileDataOffset == 0 && OpenSliceNo != Location.FirstSliceNo) {
    Source->Seek(0, TSeekOrigin::soBeginning);
    CheckSliceHeader();
    OpenSliceNo = Location.FirstSliceNo;
  }
  Source->Seek(Start.FileDataOffset + Location.SliceOffset, TSeekOrigin::soBeginning);
  uint8_t Tag[CodecTagSize];
  TFileDataCodec Codec;
  if (ReadFully(*Source, Tag, sizeof Tag) != sizeof Tag || !CodecOfTag(Tag, Codec)) RaiseSourceCorrupted();

  auto NewBlock = std::make_unique<TBlock>();
  NewBlock->FirstSliceNo = Location.FirstSliceNo;
  NewBlock->SliceOffset = Location.SliceOffset;
  NewBlock->LastSliceNo = Location.LastSliceNo;
  NewBlock->CurSlice = Location.FirstSliceNo;
  // A zlib record is one file's, a Zstandard record a solid block's.
  NewBlock->CompressedLeft = Codec == TFileDataCodec::Zlib ? Location.CompressedSize : Location.BlockCompressedSize;
  NewBlock->Decoder = NewFileDataDecoder(Codec);
  NewBlock->PerFile = Codec == TFileDataCodec::Zlib;
  // Buffers in proportion to the record: most files of a per-file setup are small.
  NewBlock->InputSize = static_cast<size_t>(std::clamp<int64_t>(NewBlock->CompressedLeft, 1, InputBufferSize));
  NewBlock->Input = std::make_unique_for_overwrite<uint8_t[]>(NewBlock->InputSize);
  const size_t ChunkSize = Codec == TFileDataCodec::Zlib
                               ? static_cast<size_t>(std::clamp<int64_t>(int64_t(Location.UncompressedSize) + 1, 4096, ChunkSizeMax))
                               : ChunkSizeMax;
  TThreadHost* Host = NewBlock->CompressedLeft >= ThreadedBlockSize ? ThreadHost : nullptr;
  Block = std::move(NewBlock);
  Block->Ahead = std::make_unique<TDecodeAhead>(
      Host, [this](uint8_t* Out, size_t Size, TChunkEnd& End) { return ProduceBlockData(Out, Size, End); }, ChunkSize);
}

// Runs on the decoding thread while the installing thread waits for its chunks: it alone uses
// the source and the decoder then. Damaged data raises EZlibDataError.
size_t TFileExtractor::ProduceBlockData(uint8_t* Out, size_t Size, TChunkEnd& End) {
  TBlock& B = *Block;
  size_t Produced = 0;
  End = TChunkEnd::More;
  while (Produced < Size) {
    if (B.InputPos == B.InputEnd && B.CompressedLeft > 0) {
      const size_t Wanted = static_cast<size_t>(std::min<int64_t>(B.CompressedLeft, B.InputSize));
      const size_t N = ReadFully(*Source, B.Input.get(), Wanted);
      // A record lives in one loader file and never beyond its last slice.
      const bool LastSource = Start.FileDataOffset != 0 || B.CurSlice >= B.LastSliceNo;
      if (N < Wanted && LastSource) throw EZlibDataError();
      if (N == 0) {
        End = TChunkEnd::NeedSlice;
        return Produced;
      }
      B.InputPos = 0;
      B.InputEnd = N;
      B.CompressedLeft -= static_cast<int64_t>(N);
    }
    const uint8_t* In = B.Input.get() + B.InputPos;
    size_t InLeft = B.InputEnd - B.InputPos;
    const size_t Before = InLeft;
    const size_t Got = B.Decoder->Decode(In, InLeft, Out + Produced, Size - Produced, B.CompressedLeft == 0);
    B.InputPos = B.InputEnd - InLeft;
    Produced += Got;
    if (B.Decoder->Ended()) {
      End = TChunkEnd::StreamEnd;
      return Produced;
    }
    // All input given and the decoder stuck: the record is damaged.
    if (Got == 0 && InLeft == Before && B.CompressedLeft == 0 && InLeft == 0) throw EZlibDataError();
  }
  return Produced;
}

void TFileExtractor::SwitchToNextSlice() {
  ++Block->CurSlice;
  Source.reset();
  ReplaceSource(LocateSliceFile(Block->CurSlice));
  CheckSliceHeader();
  OpenSliceNo = Block->CurSlice;
}

size_t TFileExtractor::TakeDecoded(const uint8_t*& Data, size_t Max) {
  TBlock& B = *Block;
  for (;;) {
    if (B.Chunk && B.ChunkPos < B.Chunk->Size) {
      const size_t N = std::min(Max, B.Chunk->Size - B.ChunkPos);
      Data = B.Chunk->Bytes.get() + B.ChunkPos;
      B.ChunkPos += N;
      B.Position += N;
      return N;
    }
    if (B.Chunk) {
      switch (B.Chunk->End) {
        case TChunkEnd::StreamEnd: return 0;
        case TChunkEnd::Failed: std::rethrow_exception(B.Chunk->Error);
        case TChunkEnd::NeedSlice:
          SwitchToNextSlice();
          B.Ahead->Resume();
          break;
        case TChunkEnd::More: break;
      }
    }
    B.Chunk = &B.Ahead->Next();
    B.ChunkPos = 0;
  }
}

void TFileExtractor::ExtractLocationData(const TFileDataItem& Location) {
  if (!LocationIsConsistent(Location)) RaiseSourceCorrupted();
  TFileProgress Written(Location, ProgressOnRead ? Progress : nullptr);
  uint32_t Adler = static_cast<uint32_t>(adler32(0, nullptr, 0));
  try {
    if (!BlockServes(Location)) StartBlock(Location);
    // Files of the block before this one that are not installed are decoded and passed over.
    while (Block->Position < Location.SolidOffset) {
      const uint8_t* Data;
      const uint64_t Gap = Location.SolidOffset - Block->Position;
      if (TakeDecoded(Data, static_cast<size_t>(std::min<uint64_t>(Gap, SIZE_MAX))) == 0) RaiseSourceCorrupted();
      if (ProgressOnRead && Progress) Progress->PumpEvents();
    }
    int64_t Left = Location.UncompressedSize;
    while (Left > 0) {
      const uint8_t* Data;
      const size_t N = TakeDecoded(Data, static_cast<size_t>(Left));
      if (N == 0) RaiseSourceCorrupted();  // the block ended before the file did
      Dest->Write(Data, N);
      Adler = static_cast<uint32_t>(adler32(Adler, Data, static_cast<uInt>(N)));
      Left -= static_cast<int64_t>(N);
      Written.Written(static_cast<int64_t>(N));
    }
    if (Location.UncompressedSize == 0) Written.Written(0);
    // A file's own record holds nothing beyond the file.
    const uint8_t* Rest;
    if (Block->PerFile && TakeDecoded(Rest, 1) != 0) RaiseSourceCorrupted();
  } catch (const EZlibDataError&) {
    EndBlock();
    RaiseSourceCorrupted();
  } catch (...) {
    EndBlock();
    throw;
  }
  if (Adler != Location.DataChecksum) {
    EndBlock();
    RaiseSourceCorrupted();
  }
}

void TFileExtractor::CopyRawData() {
  std::vector<uint8_t> Buffer(RawCopyBufferSize);
  for (;;) {
    const size_t N = RawSource->Read(Buffer.data(), Buffer.size());
    if (N == 0) break;
    Dest->Write(Buffer.data(), N);
    if (!Progress) continue;
    Progress->SetProgress(false, static_cast<int64_t>(N));
    Progress->PumpEvents();
  }
}

}  // namespace cw
