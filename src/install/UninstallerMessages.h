#pragma once
// The uninstaller's messages: a copy of the decompressed messages data followed by a 44-byte
// record (the tag "!ulo!000", the dialog font's name as one length byte and at most 31
// characters padded with zeros to 32 bytes, and its size as int32). Setup stores them either
// appended to the uninstaller program, followed by "IMsg" and the program's size before the
// append (the offset of the messages data), or alone in uninsNNN.msg.
#include <cstdint>
#include <string>
#include <vector>

#include "base/Stream.h"

namespace cw {

constexpr size_t UninstallerMsgTailSize = 44;
constexpr size_t UninstallerMsgTrailerSize = 8;  // "IMsg" and the offset

// The 44-byte record after the messages data.
std::vector<uint8_t> UninstallerMsgTail(const std::string& DialogFontName, int32_t DialogFontSize);
// The 8 bytes that end an uninstaller carrying its messages: "IMsg" and ExeSize.
std::vector<uint8_t> UninstallerMsgTrailer(uint32_t ExeSize);

struct TUninstallerMessages {
  std::vector<uint8_t> Data;  // the decompressed messages data
  std::string DialogFontName;
  int32_t DialogFontSize = 0;
};

// The messages appended to the uninstaller program File; false when File carries none (no
// trailer). Appended messages that do not fit together raise Exception(MessagesCorruptText).
bool ReadAppendedUninstallerMessages(TStream& File, TUninstallerMessages& Messages);
// The messages of a .msg file (the data and the record, nothing else); raises
// Exception(MessagesCorruptText) when it is not such a file.
TUninstallerMessages ReadDetachedUninstallerMessages(TStream& File);

}  // namespace cw
