/*
 * Clears a z_stream and hooks in allocators built on calloc and free, which must happen before
 * zlib's own init call reads those fields; failing result codes end in a throw.
 */
#include "setupdata/ZlibSupport.h"

#include <cstdlib>
#include <cstring>

#include "base/Exceptions.h"

namespace cw {

namespace {

voidpf ZAlloc(voidpf, uInt Items, uInt Size) { return std::calloc(Items, Size); }

void ZFree(voidpf, voidpf Address) { std::free(Address); }

}  // namespace

void PrepareZStream(z_stream& Stream) {
  std::memset(&Stream, 0, sizeof(Stream));
  Stream.zalloc = ZAlloc;
  Stream.zfree = ZFree;
  Stream.opaque = nullptr;
}

void RaiseZlibError(int Code) {
  if (Code == Z_DATA_ERROR) throw EZlibDataError();
  throw EZlibInternalError(Code);
}

}  // namespace cw
