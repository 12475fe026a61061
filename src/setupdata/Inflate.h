#pragma once
// Stream decompression of file contents (zlib wrapper, window bits 15), 64 KB buffers.
#include <cstddef>
#include <cstdint>

namespace cw {

// Returns how many bytes were put into Buffer (0 = no more input).
using TInflateReadProc = size_t (*)(void* Buffer, size_t Size, void* Data);
// Returns how many bytes were accepted.
using TInflateWriteProc = size_t (*)(const void* Buffer, size_t Size, void* Data);

// Inflates everything ReadProc delivers into WriteProc; Adler receives the Adler-32 of all
// bytes written. False when WriteProc accepted fewer bytes than offered. Raises EZlibDataError
// or EZlibInternalError.
bool InflateStream(TInflateReadProc ReadProc, TInflateWriteProc WriteProc, void* Data,
                   uint32_t& Adler);

}  // namespace cw
