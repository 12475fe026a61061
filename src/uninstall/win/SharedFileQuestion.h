#pragma once
// The question asked before a shared file that no installation counts as used any more is
// deleted: its name and folder, and Yes / Yes to All / No / No to All. A dialog box of the
// system's dialog class, so it behaves (and is answered in tests) like the other boxes.
#include <string>

namespace cw {

enum TSharedFileAnswer { sfYes, sfYesToAll, sfNo, sfNoToAll };

// Closing the box counts as No.
TSharedFileAnswer AskDeleteSharedFile(const std::string& Filename);

}  // namespace cw
