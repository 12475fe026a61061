#pragma once
// The codecs of the file data. Every compressed record starts with a 4-byte tag that names its
// codec: "zlb" 0x1A, one file's contents as a zlib stream; "zst" 0x1A, a solid block of one or
// more files' contents, one after another, as one Zstandard frame.
//
// A decoder turns a record's bytes back into the contents, a piece at a time, from whatever
// input it is given; it keeps no input of its own. Damaged data of any codec raises
// EZlibDataError, the one "compressed data is corrupted" error of the data readers.
#include <cstddef>
#include <cstdint>
#include <memory>

namespace cw {

enum class TFileDataCodec : uint8_t { Zlib, Zstd };

constexpr size_t CodecTagSize = 4;
extern const uint8_t ZlibRecordTag[CodecTagSize];  // "zlb" 0x1A
extern const uint8_t ZstdRecordTag[CodecTagSize];  // "zst" 0x1A

// The codec a record tag names; false for any other four bytes.
bool CodecOfTag(const uint8_t* Tag, TFileDataCodec& Codec);
const uint8_t* TagOfCodec(TFileDataCodec Codec);

// The largest window a Zstandard block may ask its decoder for (128 MB); the builder keeps to it,
// and a frame asking for more is damaged data, not a reason to allocate.
constexpr int ZstdWindowLogMax = 27;

class TFileDataDecoder {
public:
  virtual ~TFileDataDecoder() = default;
  // Decodes from In (InSize bytes; advanced by what was taken) into Out (at most OutSize bytes)
  // and returns the bytes produced. InputEnded says no input follows In: a stream not complete
  // by then is damaged. Raises EZlibDataError on damaged data, EZlibInternalError when the
  // codec fails otherwise (out of memory).
  virtual size_t Decode(const uint8_t*& In, size_t& InSize, uint8_t* Out, size_t OutSize,
                        bool InputEnded) = 0;
  // The stream's end has been decoded; nothing more comes out.
  virtual bool Ended() const = 0;
};

std::unique_ptr<TFileDataDecoder> NewFileDataDecoder(TFileDataCodec Codec);

}  // namespace cw
