#pragma once
// The messages data (one compressed block): one table of texts per language the setup offers,
// and the process-wide table of the language in use.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "base/Stream.h"

namespace cw {

enum TSetupMessageID : int {
#define CW_MESSAGE(name) name,
#include "setupdata/MessageIDs.def"
#undef CW_MESSAGE
  SetupMessageIDEnd
};
constexpr int SetupMessageCount = SetupMessageIDEnd;
// The older messages data holds exactly these first messages, by position.
constexpr int LegacyMessageCount = 182;
static_assert(msgYesRadio + 1 == LegacyMessageCount);

// The identifiers' names, indexed by TSetupMessageID (for cwbuild and diagnostics).
extern const char* const SetupMessageNames[SetupMessageCount];
// The English default of a message added after the older data's 182; nullptr for those 182.
const char* AddedMessageDefault(TSetupMessageID ID);

// "Cobaltwise Messages (2.0.8)" padded with zero bytes to 64: one table of 182 texts by position.
extern const uint8_t LegacyMessagesDataTag[64];
// "Cobaltwise Messages (3.0.0)" padded likewise: tables per language, texts by identifier.
extern const uint8_t MessagesDataTag[64];

// The name of the one language of older messages data and of a setup that lists no languages.
extern const char* const DefaultLanguageName;

// One language's texts as the messages data carries them.
struct TMessageLanguage {
  std::string Name;         // as /LANG= and ActiveLanguage name it: "en", "de" ...
  std::string DisplayName;  // the language's name in its own words, for the language dialog
  uint32_t LanguageID = 0;  // a Windows LANGID, 0 when unknown
  std::vector<std::string> Texts;  // SetupMessageCount texts, indexed by TSetupMessageID
  std::vector<std::pair<std::string, std::string>> CustomMessages;  // {cm:Name} and CustomMessage
  // The language's own license and information texts; empty: the setup's own.
  std::string LicenseText, InfoBeforeText, InfoAfterText;
};

// The fixed texts shown before any message is loaded.
std::string MessagesFileMissingText(const std::string& FileName);
extern const char* const MessagesCorruptText;

struct TMessageTable {
  std::string Texts[SetupMessageCount];  // of the active language
  std::vector<TMessageLanguage> Languages;  // as read, at least one once loaded
  size_t Active = 0;                        // index into Languages
  std::vector<uint8_t> RawData;  // the complete decompressed messages data, as read
  const std::string& operator[](TSetupMessageID ID) const { return Texts[ID]; }
};

// Process-wide: the messages loaded once at startup, the texts of every layer's windows and
// errors, switched to the language chosen at start.
extern TMessageTable MessageTable;

// Makes Languages[Index] the active language: its texts go into MessageTable.Texts.
void SelectMessageLanguage(size_t Index);
// The active language (MessageTable must be loaded).
const TMessageLanguage& ActiveMessageLanguage();
// The active language's custom message Name, or nullptr.
const std::string* FindCustomMessage(const std::string& Name);
// Messages data of the active language alone (what the uninstaller carries); data of one
// language as read.
std::vector<uint8_t> ActiveLanguageMessagesData();

// Loads the block at Offset of File into MessageTable (every check; corrupt data raises
// Exception(MessagesCorruptText)). The caller has checked that the file exists.
void LoadMessageTable(TStream& File, int64_t Offset);
void FreeMessageTable();
// Loads MessageTable from decompressed messages data (as kept in RawData), with every check.
void LoadMessageTableFromData(std::vector<uint8_t> Data);
// The size the messages data starting at Start says it has (TextBytes), checked against its
// identification and Available; raises Exception(MessagesCorruptText).
size_t MessagesDataSize(const uint8_t* Start, size_t Available);

// %1..%9 replaced by the arguments, %% by %, anything else left as it is.
std::string FormatMsgText(const std::string& Text, const std::vector<std::string>& Args);
std::string FormatMsg(TSetupMessageID ID, const std::vector<std::string>& Args);
std::string FormatMsg1(TSetupMessageID ID, const std::string& Arg);

// The messages data for a list of languages (cwbuild, tests): the decompressed bytes, and the
// whole block written at the stream's position. Each language holds SetupMessageCount texts.
std::vector<uint8_t> BuildMessagesData(const std::vector<TMessageLanguage>& Languages);
void WriteMessagesBlock(TStream& File, const std::vector<TMessageLanguage>& Languages, bool Compress = true);
// The older data for exactly 182 texts (tests of reading it).
std::vector<uint8_t> BuildLegacyMessagesData(const std::vector<std::string>& Texts);

}  // namespace cw
