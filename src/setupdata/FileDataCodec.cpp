/*
 * Maps record tags to codecs and back, and wraps zlib and Zstandard behind one piecewise decoder
 * interface. A caller picks the codec from the tag, creates a decoder, and calls Decode repeatedly
 * with whatever input and output room it has until Ended reports true. Each decoder handles a
 * single stream or frame and cannot be restarted.
 */
#include "setupdata/FileDataCodec.h"

#include <zstd.h>
#include <zstd_errors.h>

#include <cstring>

#include "base/Exceptions.h"
#include "setupdata/ZlibSupport.h"

namespace cw {

const uint8_t ZlibRecordTag[CodecTagSize] = {'z', 'l', 'b', 0x1A};
const uint8_t ZstdRecordTag[CodecTagSize] = {'z', 's', 't', 0x1A};

// Codec is left untouched when the tag matches neither.
bool CodecOfTag(const uint8_t* Tag, TFileDataCodec& Codec) {
  if (std::memcmp(Tag, ZlibRecordTag, CodecTagSize) == 0) {
    Codec = TFileDataCodec::Zlib;
    return true;
  }
  if (std::memcmp(Tag, ZstdRecordTag, CodecTagSize) == 0) {
    Codec = TFileDataCodec::Zstd;
    return true;
  }
  return false;
}

const uint8_t* TagOfCodec(TFileDataCodec Codec) {
  return Codec == TFileDataCodec::Zlib ? ZlibRecordTag : ZstdRecordTag;
}

namespace {

class TZlibDecoder : public TFileDataDecoder {
public:
  TZlibDecoder() {
    PrepareZStream(Z);
    const int Result = inflateInit(&Z);
    if (Result != Z_OK) throw EZlibInternalError(Result);
  }
  ~TZlibDecoder() override { inflateEnd(&Z); }
  TZlibDecoder(const TZlibDecoder&) = delete;
  TZlibDecoder& operator=(const TZlibDecoder&) = delete;

  size_t Decode(const uint8_t*& In, size_t& InSize, uint8_t* Out, size_t OutSize, bool InputEnded) override {
    // With no output room zlib could report a lack of progress that looks like damage, so such a
    // call returns early. After the end, further input is left untaken for the caller.
    if (StreamEnded || OutSize == 0) return 0;
    Z.next_in = const_cast<Bytef*>(In);
    Z.avail_in = static_cast<uInt>(InSize);
    Z.next_out = Out;
    Z.avail_out = static_cast<uInt>(OutSize);
    // Under Z_FINISH zlib answers Z_BUF_ERROR even when it merely ran out of output room, so that
    // result counts as a cut-short stream only if the call neither took nor produced a byte.
    const int Result = inflate(&Z, InputEnded ? Z_FINISH : Z_NO_FLUSH);
    const size_t Taken = InSize - Z.avail_in;
    In = Z.next_in;
    InSize = Z.avail_in;
    const size_t Produced = OutSize - Z.avail_out;
    if (Result == Z_STREAM_END) {
      StreamEnded = true;
    } else if (Result == Z_BUF_ERROR) {
      // No progress: with all input given, the stream was cut short.
      if (InputEnded && Produced == 0 && Taken == 0) throw EZlibDataError();
    } else if (Result != Z_OK) {
      RaiseZlibError(Result);
    }
    return Produced;
  }
  bool Ended() const override { return StreamEnded; }

private:
  z_stream Z;
  bool StreamEnded = false;
};

class TZstdDecoder : public TFileDataDecoder {
public:
  TZstdDecoder() : D(ZSTD_createDStream()) {
    if (!D) throw EZlibInternalError(Z_MEM_ERROR);
    // A frame that needs a larger window fails in Decode and surfaces as EZlibDataError.
    ZSTD_DCtx_setParameter(D, ZSTD_d_windowLogMax, ZstdWindowLogMax);
  }
  ~TZstdDecoder() override { ZSTD_freeDStream(D); }
  TZstdDecoder(const TZstdDecoder&) = delete;
  TZstdDecoder& operator=(const TZstdDecoder&) = delete;

  size_t Decode(const uint8_t*& In, size_t& InSize, uint8_t* Out, size_t OutSize, bool InputEnded) override {
    if (FrameEnded || OutSize == 0) return 0;
    ZSTD_inBuffer Input{In, InSize, 0};
    ZSTD_outBuffer Output{Out, OutSize, 0};
    const size_t Result = ZSTD_decompressStream(D, &Output, &Input);
    In += Input.pos;
    InSize -= Input.pos;
    if (ZSTD_isError(Result)) {
      // Running out of memory says nothing about the data, so it is kept apart from the corruption
      // error.
      if (ZSTD_getErrorCode(Result) == ZSTD_error_memory_allocation) throw EZlibInternalError(Z_MEM_ERROR);
      throw EZlibDataError();
    }
    // Zero means the frame is complete and fully flushed; other non-error results are only a hint
    // for the next input size.
    if (Result == 0) FrameEnded = true;
    // All input taken, nothing more produced and the frame not complete: cut short.
    if (!FrameEnded && InputEnded && InSize == 0 && Output.pos == 0 && Output.size > 0) throw EZlibDataError();
    return Output.pos;
  }
  bool Ended() const override { return FrameEnded; }

private:
  ZSTD_DStream* D;
  bool FrameEnded = false;
};

}  // namespace

std::unique_ptr<TFileDataDecoder> NewFileDataDecoder(TFileDataCodec Codec) {
  if (Codec == TFileDataCodec::Zlib) return std::make_unique<TZlibDecoder>();
  return std::make_unique<TZstdDecoder>();
}

}  // namespace cw
