#include "setupdata/Messages.h"

#include <array>
#include <cstring>

#include "base/Exceptions.h"
#include "base/LittleEndian.h"
#include "setupdata/BlockReader.h"
#include "setupdata/BlockWriter.h"
#include "setupdata/Crc32.h"

namespace cw {

const char* const SetupMessageNames[SetupMessageCount] = {
#define CW_MESSAGE(name) #name,
#include "setupdata/MessageIDs.def"
#undef CW_MESSAGE
};

// Initialised from the text; the rest of the 64 bytes is zero.
const uint8_t MessagesDataTag[64] = "Cobaltwise Messages (2.0.8)";

std::string MessagesFileMissingText(const std::string& FileName) {
  return "Messages file \"" + FileName +
         "\" is missing. Please correct the problem or obtain a new copy of the program.";
}

const char* const MessagesCorruptText =
    "The setup files are corrupted. Please obtain a new copy of the program.";

TMessageTable MessageTable;

namespace {

// Layout of the decompressed messages data.
constexpr size_t TagSize = 64;
constexpr size_t HeaderSize = 24;  // count, size, size complement, reserved size, two CRCs
constexpr size_t LengthsOffset = TagSize + HeaderSize;
constexpr size_t LengthsSize = 2 * SetupMessageCount;
constexpr size_t TextsOffset = LengthsOffset + LengthsSize;
constexpr size_t ReadPieceSize = 65536;
constexpr size_t MaxStoredLength = 0x7FFF;  // lengths are signed 16-bit

struct TMessagesHeader {
  int32_t MessageCount, TextBytes, TextBytesComplement, ReservedSize;
  uint32_t LengthsCRC, TextsCRC;
};

TMessagesHeader DecodeHeader(const uint8_t* p) {
  return {GetLE32Signed(p), GetLE32Signed(p + 4), GetLE32Signed(p + 8), GetLE32Signed(p + 12),
          GetLE32(p + 16), GetLE32(p + 20)};
}

[[noreturn]] void RaiseCorrupt() { throw Exception(MessagesCorruptText); }

// First reader: the identification and the header; returns the checked header.
// The identification and the header at the start of the data; returns the checked header.
TMessagesHeader CheckedHeader(const uint8_t* Bytes) {
  const TMessagesHeader h = DecodeHeader(Bytes + TagSize);
  if (std::memcmp(Bytes, MessagesDataTag, TagSize) != 0 || h.MessageCount != SetupMessageCount ||
      ~h.TextBytesComplement != h.TextBytes)
    RaiseCorrupt();
  // Smaller than the fixed part, the data could not hold its own length table.
  if (h.TextBytes < static_cast<int32_t>(TextsOffset)) RaiseCorrupt();
  return h;
}

// First reader: the identification and the header.
TMessagesHeader ReadCheckedHeader(TStream& File, int64_t Offset) {
  File.Seek(Offset, TSeekOrigin::soBeginning);
  TBlockReader reader(File);
  uint8_t bytes[TagSize + HeaderSize];
  reader.Read(bytes, sizeof(bytes));
  return CheckedHeader(bytes);
}

// Second reader: the whole data from its start, grown as it arrives so that a corrupt size
// fails at the end of the block instead of allocating ahead.
std::vector<uint8_t> ReadWholeData(TStream& File, int64_t Offset, size_t TextBytes) {
  File.Seek(Offset, TSeekOrigin::soBeginning);
  TBlockReader reader(File);
  std::vector<uint8_t> data;
  while (data.size() < TextBytes) {
    const size_t at = data.size();
    const size_t n = std::min(ReadPieceSize, TextBytes - at);
    data.resize(at + n);
    reader.Read(data.data() + at, n);
  }
  return data;
}

// Splits the texts out of the data, checking both CRCs. A message's string ends at its first
// zero byte, but never beyond its stored length.
void ParseTexts(const std::vector<uint8_t>& Data, const TMessagesHeader& H,
                std::array<std::string, SetupMessageCount>& Texts) {
  const uint8_t* lengths = Data.data() + LengthsOffset;
  if (CRC32Of(lengths, LengthsSize) != H.LengthsCRC) RaiseCorrupt();
  if (H.ReservedSize < 0 || H.ReservedSize > H.TextBytes - static_cast<int32_t>(TextsOffset))
    RaiseCorrupt();

  size_t pos = TextsOffset + static_cast<size_t>(H.ReservedSize);
  uint32_t crc = 0xFFFFFFFFu;
  for (int i = 0; i < SetupMessageCount; ++i) {
    const int length = GetLE16Signed(lengths + 2 * i);
    // Every stored message holds at least its terminating zero, and lies inside the data.
    if (length < 1 || static_cast<size_t>(length) > Data.size() - pos) RaiseCorrupt();
    const auto* text = reinterpret_cast<const char*>(Data.data() + pos);
    const void* zero = std::memchr(text, 0, static_cast<size_t>(length));
    const size_t chars = zero ? static_cast<size_t>(static_cast<const char*>(zero) - text)
                              : static_cast<size_t>(length);
    Texts[i].assign(text, chars);
    crc = CRC32Continue(crc, text, static_cast<size_t>(length));
    pos += static_cast<size_t>(length);
  }
  if (~crc != H.TextsCRC) RaiseCorrupt();
}

}  // namespace

void FreeMessageTable() {
  for (std::string& text : MessageTable.Texts) std::string().swap(text);
  std::vector<uint8_t>().swap(MessageTable.RawData);
}

void LoadMessageTable(TStream& File, int64_t Offset) {
  FreeMessageTable();
  std::array<std::string, SetupMessageCount> texts;
  std::vector<uint8_t> data;
  try {
    const TMessagesHeader header = ReadCheckedHeader(File, Offset);
    data = ReadWholeData(File, Offset, static_cast<size_t>(header.TextBytes));
    ParseTexts(data, header, texts);
  } catch (const EZlibDataError&) {
    RaiseCorrupt();
  }
  // Only a fully checked table replaces the empty one.
  for (int i = 0; i < SetupMessageCount; ++i) MessageTable.Texts[i] = std::move(texts[i]);
  MessageTable.RawData = std::move(data);
}

void LoadMessageTableFromData(std::vector<uint8_t> Data) {
  FreeMessageTable();
  std::array<std::string, SetupMessageCount> texts;
  if (Data.size() < TextsOffset) RaiseCorrupt();
  const TMessagesHeader header = CheckedHeader(Data.data());
  if (static_cast<size_t>(header.TextBytes) != Data.size()) RaiseCorrupt();
  ParseTexts(Data, header, texts);
  for (int i = 0; i < SetupMessageCount; ++i) MessageTable.Texts[i] = std::move(texts[i]);
  MessageTable.RawData = std::move(Data);
}

size_t MessagesDataSize(const uint8_t* Start, size_t Available) {
  if (Available < TextsOffset) RaiseCorrupt();
  const TMessagesHeader header = CheckedHeader(Start);
  if (static_cast<size_t>(header.TextBytes) > Available) RaiseCorrupt();
  return static_cast<size_t>(header.TextBytes);
}

std::string FormatMsgText(const std::string& Text, const std::vector<std::string>& Args) {
  std::string result;
  result.reserve(Text.size());
  for (size_t i = 0; i < Text.size(); ++i) {
    const char c = Text[i];
    if (c == '%' && i + 1 < Text.size()) {
      const char next = Text[i + 1];
      if (next == '%') {
        result += '%';
        ++i;
        continue;
      }
      if (next >= '1' && next <= '9' && static_cast<size_t>(next - '0') <= Args.size()) {
        result += Args[static_cast<size_t>(next - '1')];
        ++i;
        continue;
      }
    }
    result += c;
  }
  return result;
}

std::string FormatMsg(TSetupMessageID ID, const std::vector<std::string>& Args) {
  return FormatMsgText(MessageTable[ID], Args);
}

std::string FormatMsg1(TSetupMessageID ID, const std::string& Arg) {
  return FormatMsgText(MessageTable[ID], {Arg});
}

std::vector<uint8_t> BuildMessagesData(const std::vector<std::string>& Texts) {
  if (Texts.size() != SetupMessageCount)
    throw Exception("Messages data needs " + std::to_string(SetupMessageCount) + " texts, not " +
                    std::to_string(Texts.size()));

  std::vector<uint8_t> data(TextsOffset);
  uint32_t textsCRC = 0xFFFFFFFFu;
  for (int i = 0; i < SetupMessageCount; ++i) {
    const std::string& text = Texts[i];
    const size_t stored = text.size() + 1;  // with its terminating zero
    if (stored > MaxStoredLength)
      throw Exception(std::string("Message ") + SetupMessageNames[i] + " is too long (" +
                      std::to_string(text.size()) + " characters, at most " +
                      std::to_string(MaxStoredLength - 1) + ")");
    PutLE16(data.data() + LengthsOffset + 2 * i, static_cast<uint16_t>(stored));
    data.insert(data.end(), text.begin(), text.end());
    data.push_back(0);
    textsCRC = CRC32Continue(textsCRC, data.data() + data.size() - stored, stored);
  }
  if (data.size() > 0x7FFFFFFF) throw Exception("Messages data too large");

  const auto textBytes = static_cast<int32_t>(data.size());
  std::memcpy(data.data(), MessagesDataTag, TagSize);
  uint8_t* h = data.data() + TagSize;
  PutLE32(h, SetupMessageCount);
  PutLE32(h + 4, static_cast<uint32_t>(textBytes));
  PutLE32(h + 8, ~static_cast<uint32_t>(textBytes));
  PutLE32(h + 12, 0);  // no reserved bytes
  PutLE32(h + 16, CRC32Of(data.data() + LengthsOffset, LengthsSize));
  PutLE32(h + 20, ~textsCRC);
  return data;
}

void WriteMessagesBlock(TStream& File, const std::vector<std::string>& Texts, bool Compress) {
  const std::vector<uint8_t> data = BuildMessagesData(Texts);
  TBlockWriter writer(File, Compress);
  writer.Write(data.data(), data.size());
  writer.Finish();
}

}  // namespace cw
