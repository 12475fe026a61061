#pragma once
// The messages data (one compressed block) and the message table of 182 texts.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/Stream.h"

namespace cw {

enum TSetupMessageID : int {
#define CW_MESSAGE(name) name,
#include "setupdata/MessageIDs.def"
#undef CW_MESSAGE
};
constexpr int SetupMessageCount = 182;
static_assert(msgYesRadio + 1 == SetupMessageCount);

// The identifiers' names, indexed by TSetupMessageID (for cwbuild and diagnostics).
extern const char* const SetupMessageNames[SetupMessageCount];

// "Cobaltwise Messages (2.0.8)" padded with zero bytes to 64.
extern const uint8_t MessagesDataTag[64];

// The fixed texts shown before any message is loaded.
std::string MessagesFileMissingText(const std::string& FileName);
extern const char* const MessagesCorruptText;

struct TMessageTable {
  std::string Texts[SetupMessageCount];
  std::vector<uint8_t> RawData;  // the complete decompressed messages data, as read
  const std::string& operator[](TSetupMessageID ID) const { return Texts[ID]; }
};

// Process-wide: the messages loaded once at startup, the texts of every layer's windows and
// errors.
extern TMessageTable MessageTable;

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

// The messages data for a list of 182 texts (cwbuild, tests): the decompressed bytes, and the
// whole block written at the stream's position.
std::vector<uint8_t> BuildMessagesData(const std::vector<std::string>& Texts);
void WriteMessagesBlock(TStream& File, const std::vector<std::string>& Texts, bool Compress = true);

}  // namespace cw
