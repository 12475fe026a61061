#pragma once
// What the block reader, the block writer and the file-data inflater share about zlib: memory
// routines that report failure by returning null (zlib then answers Z_MEM_ERROR instead of the
// program failing inside zlib), and the translation of zlib result codes into exceptions.
#include <zlib.h>

namespace cw {

// A z_stream with our memory routines and no input or output yet.
void PrepareZStream(z_stream& Stream);

// Z_DATA_ERROR raises EZlibDataError; any other code raises EZlibInternalError(code).
[[noreturn]] void RaiseZlibError(int Code);

}  // namespace cw
