#include "install/LogTextCodePage.h"

#include <array>

namespace cw {

namespace {

// Strings of a record that are bytes, not text: the times behind the names of utInstallBegin,
// the only string of utInstallEnd.
size_t TextStringCount(const TUndoRecord& Rec, size_t Decoded) {
  if (Rec.Typ == utInstallBegin) return std::min<size_t>(Decoded, 3);
  if (Rec.Typ == utInstallEnd) return 0;
  return Decoded;
}

void ConvertRecord(TUndoRecord& Rec, uint32_t CodePage, const TAnsiDecoder& Decoder) {
  std::array<std::string, 16> strings;
  const size_t decoded = static_cast<size_t>(DecodeEntryStrings(Rec, strings));
  if (decoded == strings.size()) return;  // more strings than any record has: left as it is
  std::vector<std::string> texts(strings.begin(), strings.begin() + static_cast<std::ptrdiff_t>(decoded));
  for (size_t i = 0; i < TextStringCount(Rec, decoded); ++i) {
    std::string utf8;
    if (Decoder.ToUTF8(CodePage, texts[i], utf8)) texts[i] = std::move(utf8);
  }
  Rec.Data = EncodeEntryStrings(texts);
}

}  // namespace

void ConvertLoggedTexts(std::vector<TUndoRecord>& Records, const TLogCodePages& CodePages) {
  uint32_t from = 0;
  for (TUndoRecord& rec : Records) {
    if (rec.Typ == utInstallBegin) {
      from = CodePageToConvert(rec.ExtraData, CodePages.Process, CodePages.System);
      if (from != 0 && !CodePages.Decoder->Knows(from)) from = 0;
      if (from != 0) rec.ExtraData = UTF8CodePage;
    }
    if (from != 0) ConvertRecord(rec, from, *CodePages.Decoder);
  }
}

std::string LoggedHeaderText(const std::string& Text, const TLogCodePages& CodePages) {
  const uint32_t from = CodePageToConvert(0, CodePages.Process, CodePages.System);
  std::string utf8;
  if (from == 0 || IsValidUTF8(Text) || !CodePages.Decoder->Knows(from) ||
      !CodePages.Decoder->ToUTF8(from, Text, utf8))
    return Text;
  return utf8;
}

}  // namespace cw
