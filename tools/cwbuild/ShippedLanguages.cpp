/*
 * Holds two language tables and answers lookups by name, ignoring ASCII case. One table pairs each
 * language that has built-in setup texts with its own name and LANGID; the other, longer one gives
 * only LANGIDs, for languages whose texts an author supplies. A translation is laid over the
 * default texts, so a message it lacks keeps its default wording.
 */
#include "cwbuild/ShippedLanguages.h"

#include "base/AsciiCase.h"
#include "cwbuild/DefaultMessages.h"

namespace cw {

namespace {

struct TKnownLanguage {
  const char* Name;
  uint32_t LanguageID;
};

// Languages an author may bring texts for, with the LANGID their users' Windows reports.
constexpr TKnownLanguage KnownLanguages[] = {
    {"en", 0x0409}, {"de", 0x0407}, {"fr", 0x040C}, {"es", 0x0C0A}, {"it", 0x0410},
    {"pt-BR", 0x0416}, {"pt", 0x0816}, {"nl", 0x0413}, {"pl", 0x0415}, {"cs", 0x0405},
    {"sk", 0x041B}, {"hu", 0x040E}, {"ru", 0x0419}, {"uk", 0x0422}, {"da", 0x0406},
    {"sv", 0x041D}, {"nb", 0x0414}, {"fi", 0x040B}, {"tr", 0x041F}, {"el", 0x0408},
    {"ja", 0x0411}, {"ko", 0x0412}, {"zh-CN", 0x0804}, {"zh-TW", 0x0404}, {"he", 0x040D},
    {"ar", 0x0401}};

}  // namespace

std::span<const TShippedLanguage> ShippedLanguages() {
  // Static, so the returned span and the pointers from FindShippedLanguage stay valid. Names are
  // UTF-8 bytes; the split in "Fran\xC3\xA7" "ais" keeps the hex escape from swallowing the "a".
  static const TShippedLanguage Languages[] = {
      {"en", "English", 0x0409, {}},
      {"de", "Deutsch", 0x0407, {GermanMessages, GermanMessagesCount}},
      {"fr", "Fran\xC3\xA7" "ais", 0x040C, {FrenchMessages, FrenchMessagesCount}},
      {"es", "Espa\xC3\xB1" "ol", 0x0C0A, {SpanishMessages, SpanishMessagesCount}},
      {"it", "Italiano", 0x0410, {ItalianMessages, ItalianMessagesCount}},
      {"pt-BR", "Portugu\xC3\xAAs (Brasil)", 0x0416, {BrazilianPortugueseMessages, BrazilianPortugueseMessagesCount}},
      {"pl", "Polski", 0x0415, {PolishMessages, PolishMessagesCount}},
      {"ru", "\xD0\xA0\xD1\x83\xD1\x81\xD1\x81\xD0\xBA\xD0\xB8\xD0\xB9", 0x0419, {RussianMessages, RussianMessagesCount}},
      {"zh-CN", "\xE7\xAE\x80\xE4\xBD\x93\xE4\xB8\xAD\xE6\x96\x87", 0x0804, {ChineseSimplifiedMessages, ChineseSimplifiedMessagesCount}},
      {"ja", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", 0x0411, {JapaneseMessages, JapaneseMessagesCount}},
  };
  return Languages;
}

const TShippedLanguage* FindShippedLanguage(const std::string& Name) {
  for (const TShippedLanguage& language : ShippedLanguages())
    if (SameTextAscii(Name, language.Name)) return &language;
  return nullptr;
}

std::vector<std::string> ShippedLanguageTexts(const TShippedLanguage& Language, std::vector<std::string>* Missing) {
  std::vector<std::string> texts = DefaultMessageTexts();
  // English has an empty span: the defaults are its texts, and Missing stays untouched.
  if (Language.Texts.empty()) return texts;
  std::vector<bool> given(texts.size());
  for (const TTranslatedMessage& message : Language.Texts) {
    // The ID is used directly as an index, so it must be below the number of default texts.
    texts[message.ID] = message.Text;
    given[message.ID] = true;
  }
  // Names are appended in ID order without clearing what the caller's list already holds.
  if (Missing)
    for (size_t id = 0; id < given.size(); ++id)
      if (!given[id]) Missing->push_back(SetupMessageNames[id]);
  return texts;
}

uint32_t KnownLanguageID(const std::string& Name) {
  for (const TKnownLanguage& known : KnownLanguages)
    if (SameTextAscii(Name, known.Name)) return known.LanguageID;
  // 0 means unknown; "pt" gives 0x0816 although it has no shipped texts.
  return 0;
}

}  // namespace cw
