#pragma once
// The file data: each file's contents as a compressed record, read from the disk slice files or,
// in loader mode, from the loader's own file.
//
// Slice file "<SliceBaseName>-<n>.bin" (integers little-endian):
//   0  8  SliceFileTag "idska32" 0x1A
//   8  4  SliceFileSize, the size of the whole file
//   12 .. file data
// Compressed record, at a location's SliceOffset in its first slice (or at FileDataOffset +
// SliceOffset in the loader's file):
//   0  4  the codec's tag: "zlb" 0x1A (one file's zlib stream) or "zst" 0x1A (a solid block)
//   4  BlockCompressedSize bytes of compressed data; when a slice ends first, the data
//      continues at offset 12 of the next slice, never beyond the location's LastSliceNo.
// A file's contents are UncompressedSize bytes from SolidOffset of the record's decoded stream.
//
// The extractor holds the state of one run: the open source and destination, whether reading
// advances the gauge, the directory where a slice was last located, and the block being
// decoded. A block is decoded on a thread of its own (given a thread host) while the installing
// thread writes, and it stays open from file to file: the next file of the same block is taken
// from where the previous one ended; going back in a block decodes it again from its start.
#include <cstdint>
#include <memory>
#include <string>

#include "base/Stream.h"
#include "common/RunState.h"
#include "install/DecodeAhead.h"
#include "install/InstallProgress.h"
#include "setupdata/SetupRecords.h"

namespace cw {

// What the extraction needs of the file system (Win32 in install/win, a fake in native tests).
class TSliceFileSystem {
public:
  virtual ~TSliceFileSystem() = default;
  virtual bool FileExists(const std::string& Name) = 0;  // exists and is not a directory
  virtual std::string ExpandFileName(const std::string& Name) = 0;  // the full path
  // Opened for reading, others may read but not write; failure raises EInOutError.
  virtual std::unique_ptr<TStream> OpenSource(const std::string& Name) = 0;
};

// The new-disk prompt: asks for the disk that holds SliceName, starting in InitialPath. True with
// the directory in which SliceName exists, false when the user cancelled. While no prompt is
// installed a missing slice ends the installation silently (EAbort).
using TNewDiskPrompt = bool (*)(int32_t SliceNumber, const std::string& SliceName,
                                const std::string& InitialPath, std::string& Path);
// Process-wide: the wizard layer installs its dialog here once, as the file copy below it asks
// for a disk from deep inside an extraction.
extern TNewDiskPrompt NewDiskPrompt;

// Raises the error whose text is msgSourceIsCorrupted.
[[noreturn]] void RaiseSourceCorrupted();

// "<SliceBaseName>-<n>.bin".
std::string SliceFileName(int32_t SliceNumber);

class TFileExtractor {
public:
  // Without a thread host, blocks are decoded on the caller's thread.
  explicit TFileExtractor(TSliceFileSystem& FileSystem, TThreadHost* ThreadHost = nullptr);
  ~TFileExtractor();
  TFileExtractor(const TFileExtractor&) = delete;
  TFileExtractor& operator=(const TFileExtractor&) = delete;

  // Where the file data is: the loader's file (a FileDataOffset) or the slices beside the setup
  // program in SetupSourceDir. Its user sets it before extracting.
  TStartMode Start;
  // Where a slice was last located; InstallFiles resets it to SetupSourceDir.
  std::string LastSliceDir;
  // The installation's progress channel, which extraction reports to (none: nothing is
  // reported). Extracting advances its gauge (by each file's CompressedSize, as its bytes are
  // written) and pumps events with ProgressOnRead; a raw copy always does.
  TInstallProgress* Progress = nullptr;
  bool ProgressOnRead = false;

  // The file holding the start of the location's record: its first slice, or the loader's file.
  // The slice still open from the previous record is taken as it is, and so is the slice the
  // open block has reached when the location is further on in that block; any other is
  // located (after closing the open one, so that its disk can be taken out).
  std::string LocationSourceName(const TFileDataItem& Location);
  // Looks beside the last slice, beside the setup program, then in ..\DISK<n>\ of both; asks for
  // the disk when none has it.
  std::string LocateSliceFile(int32_t SliceNumber);

  // Opens Name for reading from its start; a source still open under that name is reused, so
  // consecutive records of one slice do not reopen and recheck it (nor disturb the open block).
  void OpenSource(const std::string& Name);
  // Closes the source and ends the open block (its decoding thread stopped and joined).
  void CloseSource();
  bool SourceOpen() const { return Source != nullptr; }
  // A source copied as it is (CopyRawData), open beside the file data's source.
  void OpenRawSource(const std::string& Name);
  void CloseRawSource();
  // The destination written by ExtractLocationData and CopyRawData; the caller owns it.
  void SetDest(TStream* Stream) { Dest = Stream; }

  // Reads and checks the 12-byte header of the open slice; the position is 12 afterwards.
  void CheckSliceHeader();
  // Decodes the location's contents from its record in the open source into the destination,
  // checking the tag, the size and the Adler-32 checksum.
  void ExtractLocationData(const TFileDataItem& Location);
  // Copies the open raw source to its end into the destination.
  void CopyRawData();

private:
  struct TBlock;

  bool BlockServes(const TFileDataItem& Location) const;
  void StartBlock(const TFileDataItem& Location);
  void EndBlock();
  // On the decoding thread: the block's next decoded bytes.
  size_t ProduceBlockData(uint8_t* Out, size_t Size, TChunkEnd& End);
  // The block's next decoded bytes (at most Max), 0 at its end.
  size_t TakeDecoded(const uint8_t*& Data, size_t Max);
  void SwitchToNextSlice();
  void ReplaceSource(const std::string& Name);

  TSliceFileSystem& FileSystem;
  TThreadHost* ThreadHost;
  std::unique_ptr<TStream> Source;
  std::string SourceName;
  int32_t OpenSliceNo = 0;  // the slice whose header the open source passed; 0 = none
  std::unique_ptr<TStream> RawSource;
  TStream* Dest = nullptr;
  std::unique_ptr<TBlock> Block;  // the record being decoded
};

}  // namespace cw
