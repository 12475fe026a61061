#pragma once
// The kinds of message box and their captions. Startup stores the captions from the messages;
// until then each kind has a fixed English default.
#include <string>

namespace cw {

enum TMsgBoxType { mbInformation, mbConfirmation, mbError, mbCriticalError };

void SetMessageBoxTitle(TMsgBoxType Type, const std::string& Caption);
// The stored caption of Type, or its default ("Information", "Confirm", "Error") when none is.
std::string GetMessageBoxTitle(TMsgBoxType Type);

}  // namespace cw
