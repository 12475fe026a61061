/*
 * Packs the uninstaller's message data with its dialog font and reads both back from either
 * storage form. The two readers differ only in how they find the bytes: one follows the trailer at
 * the end of the program, the other takes the whole file. Both then use Split, which checks that
 * the data and the record fill the bytes exactly.
 */
#include "install/UninstallerMessages.h"

#include <algorithm>
#include <cstring>

#include "base/Exceptions.h"
#include "base/LittleEndian.h"
#include "setupdata/Messages.h"

namespace cw {

namespace {

const char MsgTailTag[8] = {'!', 'u', 'l', 'o', '!', '0', '0', '0'};
const char TrailerTag[4] = {'I', 'M', 's', 'g'};
constexpr size_t MsgTailFontNameSize = 32;

[[noreturn]] void RaiseCorrupt() { throw Exception(MessagesCorruptText); }

// Reads Count bytes at Offset of File.
std::vector<uint8_t> ReadAt(TStream& File, int64_t Offset, size_t Count) {
  std::vector<uint8_t> Bytes(Count);
  File.Seek(Offset, TSeekOrigin::soBeginning);
  File.ReadBuffer(Bytes.data(), Count);
  return Bytes;
}

// Splits Bytes (the messages data, then the record, then nothing) into Messages.
TUninstallerMessages Split(std::vector<uint8_t> Bytes) {
  if (Bytes.size() < UninstallerMsgTailSize) RaiseCorrupt();
  const size_t DataSize = Bytes.size() - UninstallerMsgTailSize;
  // The size the messages data reports for itself must match what is left before the record, so
  // missing or extra bytes are rejected.
  if (MessagesDataSize(Bytes.data(), DataSize) != DataSize) RaiseCorrupt();
  const uint8_t* Tail = Bytes.data() + DataSize;
  if (std::memcmp(Tail, MsgTailTag, sizeof MsgTailTag) != 0) RaiseCorrupt();
  const uint8_t* Font = Tail + sizeof MsgTailTag;
  TUninstallerMessages Messages;
  // The stored length byte is capped at 31, so a damaged value cannot reach into the font size
  // behind the name.
  Messages.DialogFontName.assign(reinterpret_cast<const char*>(Font + 1),
                                 std::min<size_t>(Font[0], MsgTailFontNameSize - 1));
  Messages.DialogFontSize = GetLE32Signed(Font + MsgTailFontNameSize);
  // Shrinking comes last because Tail and Font point into Bytes; afterwards the same buffer is
  // moved out as the messages data.
  Bytes.resize(DataSize);
  Messages.Data = std::move(Bytes);
  return Messages;
}

}  // namespace

std::vector<uint8_t> UninstallerMsgTail(const std::string& DialogFontName, int32_t DialogFontSize) {
  std::vector<uint8_t> Tail(MsgTailTag, MsgTailTag + sizeof MsgTailTag);
  const size_t NameLength = std::min(DialogFontName.size(), MsgTailFontNameSize - 1);
  Tail.push_back(static_cast<uint8_t>(NameLength));
  Tail.insert(Tail.end(), DialogFontName.begin(), DialogFontName.begin() + static_cast<ptrdiff_t>(NameLength));
  // Pads the name field to its fixed 32 bytes, which puts the font size at offset 40 and makes the
  // record 44 bytes long.
  Tail.resize(sizeof MsgTailTag + MsgTailFontNameSize, 0);
  AppendLE32(Tail, static_cast<uint32_t>(DialogFontSize));
  return Tail;
}

std::vector<uint8_t> UninstallerMsgTrailer(uint32_t ExeSize) {
  std::vector<uint8_t> Trailer(TrailerTag, TrailerTag + sizeof TrailerTag);
  AppendLE32(Trailer, ExeSize);
  return Trailer;
}

bool ReadAppendedUninstallerMessages(TStream& File, TUninstallerMessages& Messages) {
  const int64_t Size = File.Size();
  // A file too short for a trailer or without its tag simply carries no messages; once the tag is
  // found, any mismatch raises instead.
  if (Size < static_cast<int64_t>(UninstallerMsgTrailerSize)) return false;
  const std::vector<uint8_t> Trailer = ReadAt(File, Size - UninstallerMsgTrailerSize, UninstallerMsgTrailerSize);
  if (std::memcmp(Trailer.data(), TrailerTag, sizeof TrailerTag) != 0) return false;
  const int64_t Offset = GetLE32(Trailer.data() + sizeof TrailerTag);
  // Example: a program of 100000 bytes with 5000 bytes of messages data makes a file of 105052.
  // End is 105044, and Split receives 5044 bytes, 44 of them the record.
  const int64_t End = Size - static_cast<int64_t>(UninstallerMsgTrailerSize);
  if (Offset > End) RaiseCorrupt();
  Messages = Split(ReadAt(File, Offset, static_cast<size_t>(End - Offset)));
  return true;
}

TUninstallerMessages ReadDetachedUninstallerMessages(TStream& File) {
  return Split(ReadAt(File, 0, static_cast<size_t>(File.Size())));
}

}  // namespace cw
