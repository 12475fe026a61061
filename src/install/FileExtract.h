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
//   0  4  CompressedFileTag "zlb" 0x1A
//   4  CompressedSize bytes of a zlib stream; when a slice ends first, the stream continues at
//      offset 12 of the next slice, never beyond the location's LastSliceNo.
//
// The extractor holds the state of one run: the open source and destination, whether reading
// advances the gauge, and the directory where a slice was last located.
#include <cstdint>
#include <memory>
#include <string>

#include "base/Stream.h"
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
extern TNewDiskPrompt NewDiskPrompt;

// The progress of one record through the decompressor.
struct TExtractState {
  int32_t CurSlice = 0;
  int32_t LastSliceNo = 0;
  int32_t BytesLeft = 0;     // compressed bytes still to be read
  int32_t ExpectedSize = 0;  // the location's UncompressedSize
  int32_t BytesWritten = 0;
};

// Raises the error whose text is msgSourceIsCorrupted.
[[noreturn]] void RaiseSourceCorrupted();

// "<SliceBaseName>-<n>.bin".
std::string SliceFileName(int32_t SliceNumber);

class TFileExtractor {
public:
  explicit TFileExtractor(TSliceFileSystem& FileSystem) : FileSystem(FileSystem) {}
  TFileExtractor(const TFileExtractor&) = delete;
  TFileExtractor& operator=(const TFileExtractor&) = delete;

  // Where a slice was last located; InstallFiles resets it to SetupSourceDir.
  std::string LastSliceDir;
  // Reading compressed data (ReadSliceData) advances the gauge and pumps events; a raw copy
  // always does.
  bool ProgressOnRead = false;

  // The file holding the start of the location's record: its first slice, or the loader's file.
  // The slice still open from the previous record is taken as it is; any other is located
  // (after closing the open one, so that its disk can be taken out).
  std::string LocationSourceName(const TFileDataItem& Location);
  // Looks beside the last slice, beside the setup program, then in ..\DISK<n>\ of both; asks for
  // the disk when none has it.
  std::string LocateSliceFile(int32_t SliceNumber);

  // Opens Name for reading from its start; a source still open under that name is reused, so
  // consecutive records of one slice do not reopen and recheck it.
  void OpenSource(const std::string& Name);
  void CloseSource();
  bool SourceOpen() const { return Source != nullptr; }
  // The destination written by ExtractLocationData and CopyRawData; the caller owns it.
  void SetDest(TStream* Stream) { Dest = Stream; }

  // Reads and checks the 12-byte header of the open slice; the position is 12 afterwards.
  void CheckSliceHeader();
  // Decompresses the location's record from the open source into the destination, checking
  // the tag, the size and the Adler-32 checksum.
  void ExtractLocationData(const TFileDataItem& Location);
  // Copies the open source to its end into the destination.
  void CopyRawData();

  // The decompressor's read and write callbacks.
  size_t ReadSliceData(void* Buffer, size_t Count, TExtractState& Data);
  size_t WriteDestData(const void* Buffer, size_t Count, TExtractState& Data);

private:
  void SwitchToNextSlice(TExtractState& Data);

  TSliceFileSystem& FileSystem;
  std::unique_ptr<TStream> Source;
  std::string SourceName;
  int32_t OpenSliceNo = 0;  // the slice whose header the open source passed; 0 = none
  TStream* Dest = nullptr;
};

}  // namespace cw
