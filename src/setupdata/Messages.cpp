#include "setupdata/Messages.h"

#include <algorithm>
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

const char* AddedMessageDefault(TSetupMessageID ID) {
  static const char* const Defaults[SetupMessageCount] = {
#define CW_MESSAGE(name) nullptr,
#define CW_ADDED_MESSAGE(name, text) text,
#include "setupdata/MessageIDs.def"
#undef CW_ADDED_MESSAGE
#undef CW_MESSAGE
  };
  return ID >= 0 && ID < SetupMessageCount ? Defaults[ID] : nullptr;
}

// Initialised from the text; the rest of the 64 bytes is zero.
const uint8_t LegacyMessagesDataTag[64] = "Cobaltwise Messages (2.0.8)";
const uint8_t MessagesDataTag[64] = "Cobaltwise Messages (3.0.0)";

const char* const DefaultLanguageName = "default";

std::string MessagesFileMissingText(const std::string& FileName) {
  return "Messages file \"" + FileName +
         "\" is missing. Please correct the problem or obtain a new copy of the program.";
}

const char* const MessagesCorruptText =
    "The setup files are corrupted. Please obtain a new copy of the program.";

TMessageTable MessageTable;

namespace {

// Layout of the decompressed messages data. Both formats begin with their tag and a count, the
// data's size and its complement.
constexpr size_t TagSize = 64;
constexpr size_t TextBytesAt = TagSize + 4;
constexpr size_t ReadPieceSize = 65536;

// The older format: reserved size and two CRCs follow, then 182 signed 16-bit lengths and the
// texts by position.
constexpr size_t LegacyHeaderSize = 24;
constexpr size_t LengthsOffset = TagSize + LegacyHeaderSize;
constexpr size_t LengthsSize = 2 * LegacyMessageCount;
constexpr size_t TextsOffset = LengthsOffset + LengthsSize;
constexpr size_t MaxStoredLength = 0x7FFF;  // lengths are signed 16-bit

// The current format: the CRC of everything after the header follows, then per language its
// name, display name, LANGID, its messages as (identifier, text) pairs, its custom messages
// likewise, and its license, info-before and info-after texts. A text is a 32-bit length and
// its UTF-8 bytes; a list is a 32-bit count and its items. Identifiers this version does not
// know (written by a later one) are skipped.
constexpr size_t HeaderSize = 16;
constexpr size_t BodyOffset = TagSize + HeaderSize;
// Both first reads take this much: the older header, and more than the current one.
constexpr size_t FirstReadSize = TagSize + LegacyHeaderSize;

[[noreturn]] void RaiseCorrupt() { throw Exception(MessagesCorruptText); }

bool HasTag(const uint8_t* Bytes, const uint8_t (&Tag)[64]) { return std::memcmp(Bytes, Tag, TagSize) == 0; }

// ---- the older format ----

struct TLegacyHeader {
  int32_t MessageCount, TextBytes, TextBytesComplement, ReservedSize;
  uint32_t LengthsCRC, TextsCRC;
};

TLegacyHeader DecodeLegacyHeader(const uint8_t* p) {
  return {GetLE32Signed(p), GetLE32Signed(p + 4), GetLE32Signed(p + 8), GetLE32Signed(p + 12),
          GetLE32(p + 16), GetLE32(p + 20)};
}

// Splits the 182 texts out of older data, checking both CRCs. A message's string ends at its
// first zero byte, but never beyond its stored length. Added messages take their defaults.
TMessageLanguage ParseLegacy(const std::vector<uint8_t>& Data) {
  const TLegacyHeader H = DecodeLegacyHeader(Data.data() + TagSize);
  if (H.MessageCount != LegacyMessageCount || Data.size() < TextsOffset) RaiseCorrupt();
  const uint8_t* lengths = Data.data() + LengthsOffset;
  if (CRC32Of(lengths, LengthsSize) != H.LengthsCRC) RaiseCorrupt();
  if (H.ReservedSize < 0 || H.ReservedSize > H.TextBytes - static_cast<int32_t>(TextsOffset))
    RaiseCorrupt();

  TMessageLanguage language;
  language.Name = DefaultLanguageName;
  language.Texts.resize(SetupMessageCount);
  size_t pos = TextsOffset + static_cast<size_t>(H.ReservedSize);
  uint32_t crc = 0xFFFFFFFFu;
  for (int i = 0; i < LegacyMessageCount; ++i) {
    const int length = GetLE16Signed(lengths + 2 * i);
    // Every stored message holds at least its terminating zero, and lies inside the data.
    if (length < 1 || static_cast<size_t>(length) > Data.size() - pos) RaiseCorrupt();
    const auto* text = reinterpret_cast<const char*>(Data.data() + pos);
    const void* zero = std::memchr(text, 0, static_cast<size_t>(length));
    const size_t chars = zero ? static_cast<size_t>(static_cast<const char*>(zero) - text)
                              : static_cast<size_t>(length);
    language.Texts[i].assign(text, chars);
    crc = CRC32Continue(crc, text, static_cast<size_t>(length));
    pos += static_cast<size_t>(length);
  }
  if (~crc != H.TextsCRC) RaiseCorrupt();
  for (int i = LegacyMessageCount; i < SetupMessageCount; ++i)
    language.Texts[i] = AddedMessageDefault(static_cast<TSetupMessageID>(i));
  return language;
}

// ---- the current format ----

// Reads the body of the current format, every read checked against the data's end.
class TBodyReader {
public:
  explicit TBodyReader(const std::vector<uint8_t>& Data) : Data(Data), Pos(BodyOffset) {}
  bool AtEnd() const { return Pos == Data.size(); }
  uint32_t Number() {
    if (Data.size() - Pos < 4) RaiseCorrupt();
    const uint32_t value = GetLE32(Data.data() + Pos);
    Pos += 4;
    return value;
  }
  // A count of items, each taking at least MinItemSize bytes (so a damaged count cannot ask
  // for more items than the data could hold).
  uint32_t Count(size_t MinItemSize) {
    const uint32_t count = Number();
    if (count > (Data.size() - Pos) / MinItemSize) RaiseCorrupt();
    return count;
  }
  std::string Text() {
    const uint32_t length = Number();
    if (length > Data.size() - Pos) RaiseCorrupt();
    std::string text(reinterpret_cast<const char*>(Data.data() + Pos), length);
    Pos += length;
    return text;
  }

private:
  const std::vector<uint8_t>& Data;
  size_t Pos;
};

int MessageIDOf(const std::string& Name) {
  for (int i = 0; i < SetupMessageCount; ++i)
    if (Name == SetupMessageNames[i]) return i;
  return -1;
}

TMessageLanguage ReadLanguage(TBodyReader& R) {
  TMessageLanguage language;
  language.Name = R.Text();
  language.DisplayName = R.Text();
  language.LanguageID = R.Number();
  if (language.Name.empty()) RaiseCorrupt();
  language.Texts.resize(SetupMessageCount);
  std::vector<bool> given(SetupMessageCount);
  for (uint32_t n = R.Count(8); n > 0; --n) {
    const std::string name = R.Text();
    std::string text = R.Text();
    const int id = MessageIDOf(name);
    if (id < 0) continue;
    language.Texts[id] = std::move(text);
    given[id] = true;
  }
  for (int i = 0; i < SetupMessageCount; ++i) {
    if (given[i]) continue;
    const char* fallback = AddedMessageDefault(static_cast<TSetupMessageID>(i));
    if (!fallback) RaiseCorrupt();  // every writer gives each of the older messages
    language.Texts[i] = fallback;
  }
  for (uint32_t n = R.Count(8); n > 0; --n) {
    std::string name = R.Text();
    language.CustomMessages.emplace_back(std::move(name), R.Text());
  }
  language.LicenseText = R.Text();
  language.InfoBeforeText = R.Text();
  language.InfoAfterText = R.Text();
  return language;
}

std::vector<TMessageLanguage> ParseLanguages(const std::vector<uint8_t>& Data) {
  if (Data.size() < BodyOffset) RaiseCorrupt();
  if (CRC32Of(Data.data() + BodyOffset, Data.size() - BodyOffset) != GetLE32(Data.data() + TagSize + 12))
    RaiseCorrupt();
  TBodyReader reader(Data);
  const uint32_t count = GetLE32(Data.data() + TagSize);
  std::vector<TMessageLanguage> languages;
  for (uint32_t i = 0; i < count; ++i) languages.push_back(ReadLanguage(reader));
  if (languages.empty() || !reader.AtEnd()) RaiseCorrupt();
  return languages;
}

// ---- both ----

// The data's size, from the identification and the header at Bytes (FirstReadSize bytes).
size_t CheckedDataSize(const uint8_t* Bytes) {
  const bool legacy = HasTag(Bytes, LegacyMessagesDataTag);
  if (!legacy && !HasTag(Bytes, MessagesDataTag)) RaiseCorrupt();
  const int32_t textBytes = GetLE32Signed(Bytes + TextBytesAt);
  if (~GetLE32Signed(Bytes + TextBytesAt + 4) != textBytes) RaiseCorrupt();
  // Smaller than its fixed part, the data could not hold its own header and tables.
  if (textBytes < static_cast<int32_t>(legacy ? TextsOffset : BodyOffset)) RaiseCorrupt();
  return static_cast<size_t>(textBytes);
}

std::vector<TMessageLanguage> ParseData(const std::vector<uint8_t>& Data) {
  if (HasTag(Data.data(), LegacyMessagesDataTag)) return {ParseLegacy(Data)};
  return ParseLanguages(Data);
}

// First reader: the identification and the header.
size_t ReadCheckedDataSize(TStream& File, int64_t Offset) {
  File.Seek(Offset, TSeekOrigin::soBeginning);
  TBlockReader reader(File);
  uint8_t bytes[FirstReadSize];
  reader.Read(bytes, sizeof(bytes));
  return CheckedDataSize(bytes);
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

// Only fully checked languages replace the empty table.
void Install(std::vector<TMessageLanguage> Languages, std::vector<uint8_t> Data) {
  MessageTable.Languages = std::move(Languages);
  MessageTable.RawData = std::move(Data);
  SelectMessageLanguage(0);
}

void AppendText(std::vector<uint8_t>& Out, const std::string& Text) {
  AppendLE32(Out, static_cast<uint32_t>(Text.size()));
  Out.insert(Out.end(), Text.begin(), Text.end());
}

void AppendLanguage(std::vector<uint8_t>& Out, const TMessageLanguage& L) {
  if (L.Texts.size() != SetupMessageCount)
    throw Exception("Language " + L.Name + " needs " + std::to_string(SetupMessageCount) + " texts, not " +
                    std::to_string(L.Texts.size()));
  AppendText(Out, L.Name);
  AppendText(Out, L.DisplayName);
  AppendLE32(Out, L.LanguageID);
  AppendLE32(Out, SetupMessageCount);
  for (int i = 0; i < SetupMessageCount; ++i) {
    AppendText(Out, SetupMessageNames[i]);
    AppendText(Out, L.Texts[i]);
  }
  AppendLE32(Out, static_cast<uint32_t>(L.CustomMessages.size()));
  for (const auto& [name, text] : L.CustomMessages) {
    AppendText(Out, name);
    AppendText(Out, text);
  }
  AppendText(Out, L.LicenseText);
  AppendText(Out, L.InfoBeforeText);
  AppendText(Out, L.InfoAfterText);
}

}  // namespace

void FreeMessageTable() {
  for (std::string& text : MessageTable.Texts) std::string().swap(text);
  std::vector<TMessageLanguage>().swap(MessageTable.Languages);
  MessageTable.Active = 0;
  std::vector<uint8_t>().swap(MessageTable.RawData);
}

void LoadMessageTable(TStream& File, int64_t Offset) {
  FreeMessageTable();
  std::vector<TMessageLanguage> languages;
  std::vector<uint8_t> data;
  try {
    data = ReadWholeData(File, Offset, ReadCheckedDataSize(File, Offset));
    languages = ParseData(data);
  } catch (const EZlibDataError&) {
    RaiseCorrupt();
  }
  Install(std::move(languages), std::move(data));
}

void LoadMessageTableFromData(std::vector<uint8_t> Data) {
  FreeMessageTable();
  if (Data.size() < FirstReadSize || CheckedDataSize(Data.data()) != Data.size()) RaiseCorrupt();
  std::vector<TMessageLanguage> languages = ParseData(Data);
  Install(std::move(languages), std::move(Data));
}

size_t MessagesDataSize(const uint8_t* Start, size_t Available) {
  if (Available < FirstReadSize) RaiseCorrupt();
  const size_t size = CheckedDataSize(Start);
  if (size > Available) RaiseCorrupt();
  return size;
}

void SelectMessageLanguage(size_t Index) {
  const TMessageLanguage& language = MessageTable.Languages.at(Index);
  MessageTable.Active = Index;
  for (int i = 0; i < SetupMessageCount; ++i) MessageTable.Texts[i] = language.Texts[i];
}

const TMessageLanguage& ActiveMessageLanguage() { return MessageTable.Languages.at(MessageTable.Active); }

const std::string* FindCustomMessage(const std::string& Name) {
  if (MessageTable.Languages.empty()) return nullptr;
  for (const auto& [name, text] : ActiveMessageLanguage().CustomMessages)
    if (name == Name) return &text;
  return nullptr;
}

std::vector<uint8_t> ActiveLanguageMessagesData() {
  // One language (older data among them) is already what the uninstaller needs.
  if (MessageTable.Languages.size() <= 1) return MessageTable.RawData;
  TMessageLanguage language = ActiveMessageLanguage();
  // The uninstaller shows no license or information page.
  language.LicenseText.clear();
  language.InfoBeforeText.clear();
  language.InfoAfterText.clear();
  return BuildMessagesData({language});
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

std::vector<uint8_t> BuildMessagesData(const std::vector<TMessageLanguage>& Languages) {
  if (Languages.empty()) throw Exception("Messages data needs at least one language");
  std::vector<uint8_t> data(BodyOffset);
  for (const TMessageLanguage& language : Languages) AppendLanguage(data, language);
  if (data.size() > 0x7FFFFFFF) throw Exception("Messages data too large");

  const auto textBytes = static_cast<uint32_t>(data.size());
  std::memcpy(data.data(), MessagesDataTag, TagSize);
  uint8_t* h = data.data() + TagSize;
  PutLE32(h, static_cast<uint32_t>(Languages.size()));
  PutLE32(h + 4, textBytes);
  PutLE32(h + 8, ~textBytes);
  PutLE32(h + 12, CRC32Of(data.data() + BodyOffset, data.size() - BodyOffset));
  return data;
}

void WriteMessagesBlock(TStream& File, const std::vector<TMessageLanguage>& Languages, bool Compress) {
  const std::vector<uint8_t> data = BuildMessagesData(Languages);
  TBlockWriter writer(File, Compress);
  writer.Write(data.data(), data.size());
  writer.Finish();
}

std::vector<uint8_t> BuildLegacyMessagesData(const std::vector<std::string>& Texts) {
  if (Texts.size() != LegacyMessageCount)
    throw Exception("Messages data needs " + std::to_string(LegacyMessageCount) + " texts, not " +
                    std::to_string(Texts.size()));

  std::vector<uint8_t> data(TextsOffset);
  uint32_t textsCRC = 0xFFFFFFFFu;
  for (int i = 0; i < LegacyMessageCount; ++i) {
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
  std::memcpy(data.data(), LegacyMessagesDataTag, TagSize);
  uint8_t* h = data.data() + TagSize;
  PutLE32(h, LegacyMessageCount);
  PutLE32(h + 4, static_cast<uint32_t>(textBytes));
  PutLE32(h + 8, ~static_cast<uint32_t>(textBytes));
  PutLE32(h + 12, 0);  // no reserved bytes
  PutLE32(h + 16, CRC32Of(data.data() + LengthsOffset, LengthsSize));
  PutLE32(h + 20, ~textsCRC);
  return data;
}

}  // namespace cw
