#pragma once
// The languages cwbuild ships translations of: a description's Languages entry that gives only
// a Name takes its texts from here.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "setupdata/Messages.h"

namespace cw {

struct TTranslatedMessage {
  TSetupMessageID ID;
  const char* Text;  // UTF-8; line breaks CR LF, arguments and [name] as in the English text
};

struct TShippedLanguage {
  const char* Name;         // as a description, /LANG= and ActiveLanguage write it
  const char* DisplayName;  // in the language itself, for the language dialog
  uint32_t LanguageID;      // Windows LANGID
  std::span<const TTranslatedMessage> Texts;  // empty for English, whose texts are the defaults
};

std::span<const TShippedLanguage> ShippedLanguages();
const TShippedLanguage* FindShippedLanguage(const std::string& Name);

// The language's texts indexed by TSetupMessageID; a message its translation lacks keeps its
// English text and is named in Missing.
std::vector<std::string> ShippedLanguageTexts(const TShippedLanguage& Language, std::vector<std::string>* Missing = nullptr);

// The Windows LANGID of a language name that names no shipped language but a known one
// ("es", "pt-BR", ...); 0 when unknown.
uint32_t KnownLanguageID(const std::string& Name);

extern const TTranslatedMessage GermanMessages[];
extern const size_t GermanMessagesCount;
extern const TTranslatedMessage FrenchMessages[];
extern const size_t FrenchMessagesCount;
extern const TTranslatedMessage SpanishMessages[];
extern const size_t SpanishMessagesCount;
extern const TTranslatedMessage ItalianMessages[];
extern const size_t ItalianMessagesCount;
extern const TTranslatedMessage BrazilianPortugueseMessages[];
extern const size_t BrazilianPortugueseMessagesCount;
extern const TTranslatedMessage PolishMessages[];
extern const size_t PolishMessagesCount;
extern const TTranslatedMessage RussianMessages[];
extern const size_t RussianMessagesCount;
extern const TTranslatedMessage ChineseSimplifiedMessages[];
extern const size_t ChineseSimplifiedMessagesCount;
extern const TTranslatedMessage JapaneseMessages[];
extern const size_t JapaneseMessagesCount;

}  // namespace cw
