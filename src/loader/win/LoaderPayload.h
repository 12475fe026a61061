#pragma once
// What the loader carries in its own file: setup.exe and the data behind it, found through the
// trailer at the end of the file (before the certificate table, when the file is signed).
#include <windows.h>

#include "common/win/Handles.h"
#include "setupdata/LoaderTrailer.h"

namespace cw {

enum class TPayloadResult { Done, Damaged, ReadFailed, WriteFailed };

class TLoaderPayload {
public:
  // Opens the file and reads its trailer: Damaged when the trailer is missing or does not fit
  // the file (a truncated or altered copy, bytes appended after a signature), ReadFailed with
  // Error when the file cannot be read.
  TPayloadResult Open(const char* File, DWORD& Error);
  const TLoaderTrailer& Trailer() const { return Info; }
  // Inflates setup.exe into Dest, a new file; Damaged when its stream is broken or the result
  // does not have its size and CRC.
  TPayloadResult WriteProgram(const char* Dest, DWORD& Error);
  // The file is closed before setup.exe starts, which opens it on its own.
  void Close() { File.Reset(); }

private:
  bool ReadAt(DWORD Offset, void* Buffer, DWORD Size, DWORD& Error);

  TFileHandle File;
  TLoaderTrailer Info;
};

}  // namespace cw
