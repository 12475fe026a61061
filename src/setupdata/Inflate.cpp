#include "setupdata/Inflate.h"

#include <memory>

#include "base/Exceptions.h"
#include "setupdata/ZlibSupport.h"

namespace cw {

namespace {

constexpr size_t InflateBufferSize = 65536;

// Owns an initialised inflate state and ends it on every exit path.
class TInflater {
public:
  TInflater() {
    PrepareZStream(Z);
    const int result = inflateInit(&Z);
    if (result != Z_OK) throw EZlibInternalError(result);
  }
  ~TInflater() {
    if (Active) inflateEnd(&Z);
  }
  TInflater(const TInflater&) = delete;
  TInflater& operator=(const TInflater&) = delete;

  // Ends inflation, raising when zlib reports a problem.
  void End() {
    Active = false;
    const int result = inflateEnd(&Z);
    if (result != Z_OK) throw EZlibInternalError(result);
  }

  z_stream Z;

private:
  bool Active = true;
};

}  // namespace

bool InflateStream(TInflateReadProc ReadProc, TInflateWriteProc WriteProc, void* Data,
                   uint32_t& Adler) {
  const auto input = std::make_unique<uint8_t[]>(InflateBufferSize);
  const auto output = std::make_unique<uint8_t[]>(InflateBufferSize);
  TInflater inflater;
  z_stream& z = inflater.Z;
  bool inputEnded = false;

  for (;;) {
    if (z.avail_in == 0 && !inputEnded) {
      const size_t n = ReadProc(input.get(), InflateBufferSize, Data);
      if (n == 0) inputEnded = true;
      z.next_in = input.get();
      z.avail_in = static_cast<uInt>(n);
    }
    z.next_out = output.get();
    z.avail_out = static_cast<uInt>(InflateBufferSize);
    const int result = inflate(&z, inputEnded ? Z_FINISH : Z_NO_FLUSH);
    if (result != Z_OK && result != Z_STREAM_END) RaiseZlibError(result);

    const size_t produced = InflateBufferSize - z.avail_out;
    if (produced > 0) {
      if (WriteProc(output.get(), produced, Data) != produced) {
        inflater.End();
        return false;
      }
    }
    if (result == Z_STREAM_END) break;
  }
  // zlib keeps the Adler-32 of everything it produced, and every produced byte was written;
  // taking it from there spares a second pass over the output.
  Adler = static_cast<uint32_t>(z.adler);
  inflater.End();
  return true;
}

}  // namespace cw
