/*
 * Visits the strings of the setup records by way of their layouts, either to judge whether a
 * process can use them as written or to turn them from an ANSI code page into UTF-8 in place.
 * CodePageToConvert picks the source code page; the header, the entries and the messages are then
 * converted by separate calls. The entry step changes the recorded code page, so the source has to
 * be worked out before it. Messages are walked by hand, as they are not reached through the
 * layouts.
 */
#include "setupdata/TextCodePage.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace cw {

namespace {

bool IsAscii(const std::string& Text) {
  // The cast matters where char is signed: bytes from 0x80 up would be negative there and pass as
  // ASCII.
  for (char c : Text)
    if (static_cast<uint8_t>(c) >= 0x80) return false;
  return true;
}

bool IsByteField(const char* Name) {
  // These are matched against the field names in the record layouts, so a field renamed there has
  // to be renamed here too, or its document would be treated as ordinary text.
  for (const char* bytes : {"LicenseDoc", "PreInstallDoc", "PostInstallDoc"})
    if (std::strcmp(Name, bytes) == 0) return true;
  return false;
}

bool IsRichText(const std::string& Document) { return Document.starts_with("{\\rtf"); }

// Which texts a visit takes: the records' own, or also the documents that are plain text.
enum class TTexts { Own, WithPlainDocuments };

template <typename T, typename TVisit>
void VisitTexts(T& Record, TTexts Which, const TVisit& Visit) {
  using TRecord = std::remove_const_t<T>;
  for (const auto& field : LayoutOf<TRecord>().Strings) {
    // The layout's accessors take a non-const record, so const is cast away even for a check; the
    // visitor used by CheckTextCodePage only reads.
    auto& text = *field.Address(const_cast<TRecord*>(&Record));
    if (IsByteField(field.Name) && (Which == TTexts::Own || IsRichText(text))) continue;
    // Decided at compile time, since the test uses Typ, a member of the registry record that other
    // record types need not have.
    if constexpr (std::is_same_v<TRecord, TRegistryItem>)
      if (Record.Typ == vtBinary && std::strcmp(field.Name, "ValueData") == 0) continue;
    Visit(text);
  }
}

template <typename TLists, typename TVisit>
void VisitEntryTexts(TLists& Lists, const TInstallHeader& Header, TTexts Which, const TVisit& Visit) {
  ForEachMainList(Lists, Header, [&](auto& List, int32_t) {
    for (auto& item : List) VisitTexts(item, Which, Visit);
  });
}

// Visit(text) for every text of the header, the fonts and the entry lists.
void ForEachText(const TSetupData& Data, const auto& Visit) {
  VisitTexts(Data.InstallHeader, TTexts::Own, Visit);
  VisitTexts(Data.WindowFontSettings, TTexts::Own, Visit);
  VisitEntryTexts(Data.ItemLists, Data.InstallHeader, TTexts::Own, Visit);
}

// A visitor that converts each text it is given in place; Failed once one did not convert.
struct TConvertText {
  uint32_t CodePage;
  const TAnsiDecoder& Decoder;
  // Refers to the caller's flag, because the visitor is passed as const and its call operator
  // cannot change a plain member.
  bool& Failed;
  void operator()(std::string& Text) const {
    std::string utf8;
    if (IsAscii(Text)) return;
    // Decodes into a separate string, so a text that fails keeps its old bytes; the walk goes on
    // to the texts after it.
    if (Decoder.ToUTF8(CodePage, Text, utf8))
      Text = std::move(utf8);
    else
      Failed = true;
  }
};

}  // namespace

TTextCodePageVerdict CheckTextCodePage(const TSetupData& Data, uint32_t ProcessCodePage) {
  bool ascii = true, utf8 = true;
  ForEachText(Data, [&](const std::string& Text) {
    if (IsAscii(Text)) return;
    ascii = false;
    if (utf8 && !IsValidUTF8(Text)) utf8 = false;
  });
  const int32_t written = Data.WindowFontSettings.TextCodePage;
  // Comes before the ASCII test, but pure ASCII data never ends here, because utf8 only turns
  // false on a text with other bytes.
  if (written == UTF8CodePage && !utf8) return TTextCodePageVerdict::Corrupt;
  // Data written before the code page was recorded is in the system's code page, as it always was.
  if (ascii || written == 0) return TTextCodePageVerdict::Usable;
  // Non-ASCII data written in 1252 is usable in a process of code page 1252 and has the wrong code
  // page in one of 1250.
  return static_cast<uint32_t>(written) == ProcessCodePage ? TTextCodePageVerdict::Usable
                                                          : TTextCodePageVerdict::WrongCodePage;
}

}  // namespace cw

namespace cw {

uint32_t CodePageToConvert(int32_t Written, uint32_t ProcessCodePage, uint32_t SystemCodePage) {
  if (ProcessCodePage != static_cast<uint32_t>(UTF8CodePage) || Written == UTF8CodePage) return 0;
  // Data that records no code page takes the system's: with Written 0 and a system of 1252 the
  // answer is 1252. If the system's is UTF-8 itself, the answer is 0 and nothing is converted.
  const uint32_t from = Written == 0 ? SystemCodePage : static_cast<uint32_t>(Written);
  return from == static_cast<uint32_t>(UTF8CodePage) ? 0 : from;
}

bool ConvertHeaderTexts(TSetupData& Data, uint32_t CodePage, const TAnsiDecoder& Decoder) {
  bool failed = false;
  const TConvertText convert{CodePage, Decoder, failed};
  VisitTexts(Data.InstallHeader, TTexts::WithPlainDocuments, convert);
  VisitTexts(Data.WindowFontSettings, TTexts::WithPlainDocuments, convert);
  return !failed;
}

bool ConvertEntryTexts(TSetupData& Data, uint32_t CodePage, const TAnsiDecoder& Decoder) {
  bool failed = false;
  VisitEntryTexts(Data.ItemLists, Data.InstallHeader, TTexts::WithPlainDocuments, TConvertText{CodePage, Decoder, failed});
  // Recorded only when every entry text converted; from then on CodePageToConvert answers 0 for
  // this data.
  if (!failed) Data.WindowFontSettings.TextCodePage = UTF8CodePage;
  return !failed;
}

bool ConvertMessageTexts(TMessageTable& Table, uint32_t CodePage, const TAnsiDecoder& Decoder) {
  bool failed = false;
  const TConvertText convert{CodePage, Decoder, failed};
  for (TMessageLanguage& language : Table.Languages) {
    // The list holds pointers because a list of strings would hold copies, and the conversion
    // would be lost.
    for (std::string* text : {&language.Name, &language.DisplayName}) convert(*text);
    for (std::string& text : language.Texts) convert(text);
    for (auto& [name, text] : language.CustomMessages) {
      convert(name);
      convert(text);
    }
    for (std::string* document : {&language.LicenseText, &language.InfoBeforeText, &language.InfoAfterText})
      if (!IsRichText(*document)) convert(*document);
  }
  // Leaves before RawData and Texts are rebuilt, so after a failure these keep their old content
  // while Languages may be partly converted.
  if (failed) return false;
  Table.RawData = BuildMessagesData(Table.Languages);
  const TMessageLanguage& active = Table.Languages.at(Table.Active);
  // Table.Texts holds the active language's texts a second time and would otherwise keep the
  // unconverted ones.
  std::copy(active.Texts.begin(), active.Texts.end(), std::begin(Table.Texts));
  return true;
}

}  // namespace cw
